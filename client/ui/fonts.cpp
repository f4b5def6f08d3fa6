/*
 * Builds one ImGui atlas and one OpenGL texture for each pixel size and weight on first request,
 * and keeps both until the Fonts object goes. The font files are read once, at construction, and
 * the atlases made from them share those bytes. An OpenGL context must be current when get() makes
 * a new size and when the destructor runs.
 */
#include "client/ui/fonts.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include "engine/core/files.h"
#include "engine/core/geometry.h"

namespace tessalune::client {

namespace {

/// Where Debian, Fedora and Arch keep them.
constexpr std::string_view font_folders[] = {"/usr/share/fonts/truetype/dejavu",
                                             "/usr/share/fonts/dejavu-sans-fonts", "/usr/share/fonts/TTF"};

/// Latin, Greek, Cyrillic, punctuation, arrows and a few shapes.
constexpr ImWchar glyph_ranges[] = {0x20,   0x17f,  0x391,  0x3c9,  0x400,  0x45f,  0x2010, 0x2026, 0x2190,
                                    0x2195, 0x25a0, 0x25cf, 0x2660, 0x2667, 0xfffd, 0xfffd, 0};

std::string read_font(std::string_view name) {
    for (const std::string_view folder : font_folders) {
        if (auto bytes = read_file(std::filesystem::path(folder) / name)) {
            return *bytes;
        }
    }
    // An empty result makes get() fall back on ImGui's font.
    return {};
}

void upload(ImFontAtlas& atlas) {
    unsigned char* coverage = nullptr;
    int width = 0;
    int height = 0;
    atlas.GetTexDataAsAlpha8(&coverage, &width, &height);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, coverage);
    // The atlas holds coverage alone; read this way it is white with that coverage as alpha, which
    // the vertex colour then tints.
    constexpr GLint white_with_coverage[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, white_with_coverage);
    // The default filter wants mipmaps, and only level 0 is uploaded.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    atlas.SetTexID(reinterpret_cast<ImTextureID>(std::uintptr_t{texture}));
    atlas.ClearTexData();
}

}  // namespace

Fonts::Fonts() : regular_file_(read_font("DejaVuSans.ttf")), bold_file_(read_font("DejaVuSans-Bold.ttf")) {}

Fonts::~Fonts() {
    for (const auto& [key, atlas] : atlases_) {
        const auto texture = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(atlas->TexID));
        glDeleteTextures(1, &texture);
    }
}

ImFont& Fonts::get(double height, bool bold) {
    // From 32 up, sizes go by fours, so fewer atlases are made: 45 becomes 44.
    const int step = height < 32 ? 1 : 4;
    const int pixels = std::clamp(round_to_int(height / step) * step, 6, 96);
    auto& atlas = atlases_[{pixels, bold}];
    if (!atlas) {
        atlas = std::make_unique<ImFontAtlas>();
        ImFontConfig config;
        config.SizePixels = float(pixels);
        config.OversampleH = 1;
        config.PixelSnapH = true;
        // The bytes belong to the string members, which several atlases share; an atlas that owned
        // them would free them.
        config.FontDataOwnedByAtlas = false;
        if (std::string& file = bold ? bold_file_ : regular_file_; !file.empty()) {
            atlas->AddFontFromMemoryTTF(file.data(), int(file.size()), float(pixels), &config, glyph_ranges);
        } else {
            atlas->AddFontDefault(&config);
        }
        upload(*atlas);
    }
    return *atlas->Fonts[0];
}

}  // namespace tessalune::client
