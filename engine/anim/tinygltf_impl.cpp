// The one place tinygltf's implementation is compiled (TINYGLTF_NO_STB_IMAGE_WRITE comes from the
// target, so every file that includes tiny_gltf.h sees the same declarations). stb_image is compiled static here, so it
// cannot clash with another module's copy of it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
