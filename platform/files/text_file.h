// Decoding whole text files into text.
#pragma once

#include "runtime/text.h"
#include "runtime/text_decoding.h"

class Host;

// host.LoadTextFile (ResolveDataPath (path)).
String LoadTextResource(Host& host, const String& path);
