// The one place this module compiles tinygltf's implementation. stb_image is compiled static here,
// so it cannot clash with another module's copy of it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define TINYGLTF_IMPLEMENTATION
#include "engine/anim/gltf_include.h"
