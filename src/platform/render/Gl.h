#pragma once

// Where the OpenGL functions come from: libepoxy on the desktop, the GLES 3 headers in the browser build.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
