#pragma once
// tiny_gltf.h as this module compiles it. Every file that includes it (and tinygltf_impl.cpp, which
// compiles it) must see the same options, so they all come through here.
#ifndef TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#endif
// Pictures come from inside the file only: a file never makes the loader open another.
#ifndef TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#endif
#include <tiny_gltf.h>
