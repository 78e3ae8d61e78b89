// Decoding whole text files into text.
#pragma once

#include "runtime/text.h"
#include "runtime/text_decoding.h"

// LoadTextFile (ResolveDataPath (path)) through the host.
String LoadTextResource(const String& path);
