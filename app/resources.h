// The program's pictures, fonts and sounds, loaded by path: the host reads and decodes the
// file, the graphics or sound device makes the resource from the decoded data. Bare names
// resolve to the data folder ("taliscor://data/"); a path with a scheme or starting with "/"
// or "./" is taken as given.
#pragma once

#include <memory>

#include "audio/sound.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/renderer.h"
#include "runtime/text.h"

class Host;
class SoundDevice;

// A picture on the graphics device; none when there is no device or the file cannot be opened
// or decoded.
std::shared_ptr<Picture> LoadImageResource(Host& host, GlRenderer* device, const String& path,
                                           int flags);
// A font of 96 equal cells in the picture (see MakeCellFont), loaded with the default image
// flags; none when the picture cannot be loaded or holds no such font.
std::shared_ptr<Font> LoadCellFont(Host& host, GlRenderer* device, const String& path, bool crop);
// The default font: "default_font.png", its cells cropped. The program gives this to its
// drawing context as the loader of the default font (DrawingContext::SetDefaultFontLoader). A
// font that cannot be loaded is said on standard error once: told is set then.
std::shared_ptr<Font> LoadDefaultFont(Host& host, GlRenderer* device, bool& told);
// None when there is no sound device or the file cannot be opened or decoded.
std::shared_ptr<Sound> LoadSoundResource(Host& host, SoundDevice* audio, const String& path);
