/* Debian's libstb is a native library; the web build compiles the same headers' implementations
 * itself. Only what the renderer uses: image loading, PNG writing, TrueType rasterising. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
