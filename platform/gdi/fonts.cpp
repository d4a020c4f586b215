// Font matching and metrics. The platform's own faces are mapped to the
// metric-compatible free ones ("MS Sans Serif" and "Arial" to Liberation
// Sans, "Times New Roman" to Liberation Serif, "Courier New" to Liberation
// Mono), other names go to fontconfig as they are. Sizes follow LOGFONT:
// a negative height is the em in pixels, a positive one the cell height,
// kept exactly (tmHeight is lfHeight); a width other than 0 scales the
// glyphs horizontally so that their average width (tmAveCharWidth) is it.
//
// Metrics: ascent and descent are the face's Windows ascent and descent
// scaled and rounded up, which is also where hinted FreeType puts the
// glyphs' extremes; so 8-point (-11) MS Sans Serif has its 13-pixel cell.
// Text is hinted and not antialiased unless the LOGFONT asks for
// ANTIALIASED_QUALITY: the screens this program was made for drew crisp
// one-colour text, and so do we.
#include "gdi/fonts.h"

#include "gdi/font_file.h"
#include "gdi/objects.h"
#include "kernel/code_page.h"
#include "win32.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fcfreetype.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <strings.h>
#include <tuple>

namespace layer::gdi {
namespace {

// Windows-1252 codes 0x80-0x9F; the five holes stay as themselves.
constexpr uint16_t cp1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

uint32_t unicode_of(unsigned char c) {
    return c >= 0x80 && c < 0xA0 ? cp1252_high[c - 0x80] : c;
}

// The Windows-1252 code of a character, whose glyph the arrays hold; -1
// for one outside it.
int windows_1252_slot(char32_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
    for (int k = 0; k < 32; ++k)
        if (cp1252_high[k] == u) return 0x80 + k;
    return -1;
}

enum class Generic { sans, serif, mono };

struct Candidate {
    const char* family;
    double scale; // em factor that brings a wider stand-in to the platform face's widths
};

constexpr Candidate sans_faces[] = {{"Liberation Sans", 1.0}, {"Arimo", 1.0}, {"DejaVu Sans", 0.9}};
constexpr Candidate serif_faces[] = {
    {"Liberation Serif", 1.0}, {"Tinos", 1.0}, {"DejaVu Serif", 0.9}};
constexpr Candidate mono_faces[] = {
    {"Liberation Mono", 1.0}, {"Cousine", 1.0}, {"DejaVu Sans Mono", 1.0}};

std::span<const Candidate> candidates(Generic g) {
    switch (g) {
    case Generic::serif: return serif_faces;
    case Generic::mono: return mono_faces;
    default: return sans_faces;
    }
}

struct Alias {
    const char* face;
    Generic generic;
};

constexpr Alias aliases[] = {
    {"MS Sans Serif", Generic::sans},
    {"MS Shell Dlg", Generic::sans},
    {"MS Shell Dlg 2", Generic::sans},
    {"Microsoft Sans Serif", Generic::sans},
    {"Arial", Generic::sans},
    {"Helv", Generic::sans},
    {"Helvetica", Generic::sans},
    {"Tahoma", Generic::sans},
    {"System", Generic::sans},
    {"Small Fonts", Generic::sans},
    {"Times New Roman", Generic::serif},
    {"Times", Generic::serif},
    {"Tms Rmn", Generic::serif},
    {"MS Serif", Generic::serif},
    {"Courier New", Generic::mono},
    {"Courier", Generic::mono},
    {"Fixedsys", Generic::mono},
    {"Terminal", Generic::mono},
    {"Lucida Console", Generic::mono},
};

std::optional<Generic> alias_of(const char* face) {
    for (const Alias& a : aliases)
        if (strcasecmp(a.face, face) == 0) return a.generic;
    return std::nullopt;
}

Generic generic_of(BYTE pitch_and_family) {
    if ((pitch_and_family & 0xF0) == FF_ROMAN) return Generic::serif;
    if ((pitch_and_family & 0xF0) == FF_MODERN || (pitch_and_family & 0x03) == FIXED_PITCH)
        return Generic::mono;
    return Generic::sans;
}

// A face file as matched, with what the metrics need in font units.
struct Face {
    std::string file;
    int index = 0;
    std::string family;
    bool bold = false;
    bool italic = false;
    bool fixed_pitch = false;
    int units_per_em = 2048;
    int win_ascent = 0, win_descent = 0;
    int hhea_ascent = 0, hhea_descent = 0, hhea_gap = 0;
    int average_width = 0;
    int bbox_width = 0;
    int underline_position = 0, underline_thickness = 0;
    int strikeout_position = 0, strikeout_thickness = 0;
    std::array<unsigned long, 256> glyphs{};
    FT_Face ft = nullptr;                  // kept open for cairo, never closed
    cairo_font_face_t* cairo_face[2] = {}; // plain, emboldened
};

struct InstanceKey {
    std::string face; // lower case
    LONG height, width, weight;
    bool italic, underline, strike_out, smooth;
    BYTE pitch_and_family, charset;
    auto operator<=>(const InstanceKey&) const = default;
};

struct Match {
    Face* face = nullptr;
    bool exact = false; // of the family asked for, not a fallback
};

struct Cache {
    std::mutex mutex;
    FT_Library library = nullptr;
    std::map<std::pair<std::string, int>, std::unique_ptr<Face>> files; // file, index
    std::map<std::tuple<std::string, int, bool>, Match> matches;        // family, weight, italic
    std::map<InstanceKey, std::unique_ptr<FontInstance>> instances;
    // For characters a face lacks: the machine's faces in fontconfig's
    // order for a weight and slant, kept once the first such character
    // is drawn (with the configuration they come from).
    FcConfig* fallback_config = nullptr;
    std::map<std::pair<int, bool>, FcFontSet*> fallback_sets;

    ~Cache() {
        for (auto& [key, set] : fallback_sets)
            if (set != nullptr) FcFontSetDestroy(set);
        if (fallback_config != nullptr) FcConfigDestroy(fallback_config);
    }
};

Cache& cache() {
    static Cache c;
    return c;
}

bool read_face_file(Cache& c, Face& face) {
    if (c.library == nullptr && FT_Init_FreeType(&c.library) != 0) return false;
    FT_Face ft = open_face_file(c.library, face.file.c_str(), face.index);
    if (ft == nullptr) return false;
    face.ft = ft;
    face.fixed_pitch = FT_IS_FIXED_WIDTH(ft);
    face.units_per_em = ft->units_per_EM > 0 ? ft->units_per_EM : 2048;
    face.hhea_ascent = ft->ascender;
    face.hhea_descent = -ft->descender;
    face.hhea_gap = std::max(0, ft->height - (ft->ascender - ft->descender));
    face.bbox_width = ft->bbox.xMax - ft->bbox.xMin;
    face.underline_position = ft->underline_position;
    face.underline_thickness = ft->underline_thickness;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        face.win_ascent = os2->usWinAscent;
        face.win_descent = os2->usWinDescent;
        face.average_width = os2->xAvgCharWidth;
        face.strikeout_position = os2->yStrikeoutPosition;
        face.strikeout_thickness = os2->yStrikeoutSize;
    } else {
        face.win_ascent = face.hhea_ascent;
        face.win_descent = face.hhea_descent;
    }
    bool symbol = FT_Select_Charmap(ft, FT_ENCODING_UNICODE) != 0 &&
                  FT_Select_Charmap(ft, FT_ENCODING_MS_SYMBOL) == 0;
    for (int ch = 0; ch < 256; ++ch) {
        uint32_t code = symbol ? 0xF000 + ch : unicode_of(static_cast<unsigned char>(ch));
        face.glyphs[ch] = FT_Get_Char_Index(ft, code);
    }
    if (face.average_width <= 0) {
        FT_UInt x = FT_Get_Char_Index(ft, 'x');
        if (x != 0 && FT_Load_Glyph(ft, x, FT_LOAD_NO_SCALE) == 0)
            face.average_width = static_cast<int>(ft->glyph->advance.x);
        else
            face.average_width = face.units_per_em / 2;
    }
    if (face.strikeout_position == 0) face.strikeout_position = face.win_ascent / 4;
    if (face.strikeout_thickness == 0) face.strikeout_thickness = face.units_per_em / 20;
    return true;
}

// A configuration of our own: the system's font folders and caches without
// the machine's matching rules, so that a face name finds the same file
// everywhere; the aliases above are the only rules. (It also keeps
// fontconfig 2.14's rule parser, which leaks, from ever running.) It is
// made for each match and let go after it: a process matches a handful of
// families, each once, and between them the mapped caches of every font
// on the machine would stay resident for nothing.
FcConfig* load_config() {
    static const char xml[] =
        "<?xml version=\"1.0\"?><fontconfig>"
        "<dir>/usr/share/fonts</dir><dir>/usr/local/share/fonts</dir>"
        "<dir prefix=\"xdg\">fonts</dir><dir>~/.fonts</dir>"
        "<cachedir>/var/cache/fontconfig</cachedir><cachedir prefix=\"xdg\">fontconfig</cachedir>"
        "<cachedir>~/.fontconfig</cachedir></fontconfig>";
    FcConfig* config = FcConfigCreate();
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml), FcFalse) ||
        !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return nullptr; // fontconfig's own configuration, then
    }
    return config;
}

bool same_family(FcPattern* match, const char* family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (strcasecmp(reinterpret_cast<const char*>(name), family) == 0) return true;
    return false;
}

Match find_match(Cache& c, const std::string& family, int weight, bool italic) {
    FcConfig* config = load_config();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (config != nullptr) FcConfigDestroy(config);
    if (match == nullptr) return Match{};
    Match m;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        auto key = std::make_pair(std::string(reinterpret_cast<const char*>(file)), index);
        auto it = c.files.find(key);
        if (it == c.files.end()) {
            auto face = std::make_unique<Face>();
            face->file = key.first;
            face->index = index;
            FcChar8* name = nullptr;
            if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
                face->family = reinterpret_cast<const char*>(name);
            int fc_weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
            FcPatternGetInteger(match, FC_WEIGHT, 0, &fc_weight);
            FcPatternGetInteger(match, FC_SLANT, 0, &slant);
            face->bold = fc_weight >= FC_WEIGHT_DEMIBOLD;
            face->italic = slant != FC_SLANT_ROMAN;
            if (!read_face_file(c, *face)) face.reset();
            it = c.files.emplace(key, std::move(face)).first;
        }
        m.face = it->second.get();
        m.exact = same_family(match, family.c_str());
    }
    FcPatternDestroy(match);
    return m;
}

// The face fontconfig gives for a family; with `exact`, only one of that
// family, not the fallback it would otherwise choose.
Face* match_face(Cache& c, const std::string& family, int weight, bool italic, bool exact) {
    auto key = std::make_tuple(family, weight, italic);
    auto it = c.matches.find(key);
    if (it == c.matches.end())
        it = c.matches.emplace(key, find_match(c, family, weight, italic)).first;
    const Match& m = it->second;
    return exact && !m.exact ? nullptr : m.face;
}

cairo_font_face_t* cairo_face_of(Face& face, bool embolden) {
    cairo_font_face_t*& slot = face.cairo_face[embolden ? 1 : 0];
    if (slot != nullptr) return slot;
    // Only the face: rendering options come from us, not from the
    // machine's fontconfig rules, so text looks the same everywhere. Once
    // its metrics are read the face is cairo's alone (under its lock).
    FcPattern* p = FcPatternCreate();
    FcPatternAddFTFace(p, FC_FT_FACE, face.ft);
    if (embolden) FcPatternAddBool(p, FC_EMBOLDEN, FcTrue);
    slot = cairo_ft_font_face_create_for_pattern(p);
    FcPatternDestroy(p);
    return slot;
}

struct Resolved {
    Face* face = nullptr;
    double scale = 1.0;
    Generic generic = Generic::sans;
};

Resolved resolve(Cache& c, const LOGFONTA& request, int weight, bool italic) {
    char name[LF_FACESIZE + 1] = {};
    std::memcpy(name, request.lfFaceName, LF_FACESIZE);
    std::optional<Generic> alias = name[0] != 0 ? alias_of(name) : std::nullopt;
    Generic generic = alias.value_or(generic_of(request.lfPitchAndFamily));
    if (!alias && name[0] != 0)
        if (Face* f = match_face(c, name, weight, italic, true)) return Resolved{f, 1.0, generic};
    for (const Candidate& k : candidates(generic))
        if (Face* f = match_face(c, k.family, weight, italic, true))
            return Resolved{f, k.scale, generic};
    static const char* const fallback[] = {"sans-serif", "serif", "monospace"};
    return Resolved{match_face(c, fallback[static_cast<int>(generic)], weight, italic, false), 1.0,
                    generic};
}

int round_div(int64_t n, int64_t d) {
    return static_cast<int>((n + d / 2) / d);
}
int ceil_div(int64_t n, int64_t d) {
    return static_cast<int>((n + d - 1) / d);
}

std::unique_ptr<FontInstance> make_instance(Cache& c, const LOGFONTA& request) {
    int weight = request.lfWeight > 0 ? std::clamp<int>(request.lfWeight, 1, 1000) : FW_NORMAL;
    bool italic = request.lfItalic != 0;
    Resolved r = resolve(c, request, weight, italic);
    if (r.face == nullptr) return nullptr;
    Face& face = *r.face;
    const int upem = face.units_per_em;

    // The platform's default size for a height of 0.
    LONG height = request.lfHeight != 0 ? request.lfHeight : 16;
    int cell_units =
        face.win_ascent + face.win_descent > 0 ? face.win_ascent + face.win_descent : upem;
    double em_exact = height < 0 ? -double(height) : double(height) * upem / cell_units;
    int em = std::max(1, static_cast<int>(std::lround(em_exact * r.scale)));
    int natural_average = std::max(1, round_div(int64_t(face.average_width) * em, upem));
    // A width stretches or narrows the glyphs until their average is that width.
    const LONG wanted_width = std::abs(request.lfWidth);
    double x_scale = wanted_width > 0
                         ? double(wanted_width) * upem / (double(face.average_width) * em)
                         : 1.0;

    auto instance = std::make_unique<FontInstance>();
    instance->family = face.family;
    instance->em = em;
    instance->request = request;

    bool embolden = weight >= FW_SEMIBOLD && !face.bold;
    bool slant = italic && !face.italic;
    cairo_matrix_t font_matrix, identity;
    cairo_matrix_init(&font_matrix, em * x_scale, 0, slant ? -0.2 * em : 0, em, 0, 0);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    bool smooth =
        request.lfQuality == ANTIALIASED_QUALITY || request.lfQuality == CLEARTYPE_QUALITY;
    cairo_font_options_set_antialias(options, smooth ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    instance->scaled =
        cairo_scaled_font_create(cairo_face_of(face, embolden), &font_matrix, &identity, options);
    cairo_font_options_destroy(options);
    if (cairo_scaled_font_status(instance->scaled) != CAIRO_STATUS_SUCCESS) return nullptr;

    instance->glyphs = face.glyphs;
    for (int ch = 0; ch < 256; ++ch) {
        cairo_glyph_t g{face.glyphs[ch], 0, 0};
        cairo_text_extents_t e;
        cairo_scaled_font_glyph_extents(instance->scaled, &g, 1, &e);
        instance->advances[ch] = static_cast<int>(std::lround(e.x_advance));
    }

    TEXTMETRICA& tm = instance->metrics;
    if (height > 0) {
        // A cell height is kept exactly, split as the face splits its cell.
        tm.tmAscent = round_div(int64_t(face.win_ascent) * height,
                                std::max(1, face.win_ascent + face.win_descent));
        tm.tmDescent = height - tm.tmAscent;
    } else {
        tm.tmAscent = ceil_div(int64_t(face.win_ascent) * em, upem);
        tm.tmDescent = ceil_div(int64_t(face.win_descent) * em, upem);
    }
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - em);
    int gap = face.hhea_gap -
              ((face.win_ascent + face.win_descent) - (face.hhea_ascent + face.hhea_descent));
    tm.tmExternalLeading = std::max(0, round_div(int64_t(std::max(0, gap)) * em, upem));
    tm.tmAveCharWidth = wanted_width > 0 ? wanted_width : natural_average;
    tm.tmMaxCharWidth =
        std::max<LONG>(*std::max_element(instance->advances.begin(), instance->advances.end()),
                       static_cast<LONG>(std::lround(face.bbox_width * em * x_scale / upem)));
    tm.tmWeight = weight;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x1E;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = italic ? 0xFF : 0;
    tm.tmUnderlined = request.lfUnderline ? 0xFF : 0;
    tm.tmStruckOut = request.lfStrikeOut ? 0xFF : 0;
    static constexpr BYTE family_bits[] = {FF_SWISS, FF_ROMAN, FF_MODERN};
    // TMPF_FIXED_PITCH set means variable pitch, as on the platform.
    tm.tmPitchAndFamily =
        static_cast<BYTE>(TMPF_VECTOR | TMPF_TRUETYPE | (face.fixed_pitch ? 0 : TMPF_FIXED_PITCH) |
                          family_bits[static_cast<int>(r.generic)]);
    tm.tmCharSet = request.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : request.lfCharSet;

    auto px = [&](int units) { return round_div(int64_t(units) * em, upem); };
    instance->underline_thickness = std::max(1, px(face.underline_thickness));
    instance->underline_offset =
        std::max(1, px(-face.underline_position) - instance->underline_thickness / 2);
    instance->strikeout_thickness = std::max(1, px(face.strikeout_thickness));
    instance->strikeout_offset = std::max(1, px(face.strikeout_position));
    return instance;
}

// The family fontconfig offers for a character, for a weight and slant.
std::string fallback_family(char32_t code, int weight, bool italic) {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    if (c.fallback_config == nullptr) c.fallback_config = load_config();
    FcFontSet*& set = c.fallback_sets[std::make_pair(weight, italic)];
    if (set == nullptr) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(c.fallback_config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        set = FcFontSort(c.fallback_config, pattern, FcTrue, nullptr, &result);
        FcPatternDestroy(pattern);
        if (set == nullptr) return {};
    }
    for (int i = 0; i < set->nfont; ++i) {
        FcCharSet* chars = nullptr;
        FcChar8* family = nullptr;
        FcBool scalable = FcFalse;
        if (FcPatternGetBool(set->fonts[i], FC_SCALABLE, 0, &scalable) == FcResultMatch &&
            !scalable)
            continue;
        if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch &&
            FcCharSetHasChar(chars, code) &&
            FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
            return reinterpret_cast<const char*>(family);
    }
    return {};
}

const FontInstance* fallback_instance(const FontInstance& base, char32_t code) {
    int weight =
        base.request.lfWeight > 0 ? std::clamp<int>(base.request.lfWeight, 1, 1000) : FW_NORMAL;
    std::string family = fallback_family(code, weight, base.request.lfItalic != 0);
    if (family.empty() || strcasecmp(family.c_str(), base.family.c_str()) == 0 ||
        family.size() >= LF_FACESIZE)
        return nullptr;
    LOGFONTA request = base.request;
    request.lfHeight = -base.em;
    request.lfWidth = 0;
    std::memset(request.lfFaceName, 0, LF_FACESIZE);
    std::memcpy(request.lfFaceName, family.data(), family.size());
    return &font_instance(request);
}

const FontInstance* system_font_instance() {
    auto* f = static_cast<Font*>(stock_object(SYSTEM_FONT));
    return f != nullptr ? f->instance() : nullptr;
}

} // namespace

const FontInstance& font_instance(const LOGFONTA& request) {
    char name[LF_FACESIZE + 1] = {};
    std::memcpy(name, request.lfFaceName, LF_FACESIZE);
    for (char* p = name; *p; ++p)
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    bool smooth =
        request.lfQuality == ANTIALIASED_QUALITY || request.lfQuality == CLEARTYPE_QUALITY;
    InstanceKey key{name,
                    request.lfHeight,
                    std::abs(request.lfWidth),
                    request.lfWeight > 0 ? request.lfWeight : FW_NORMAL,
                    request.lfItalic != 0,
                    request.lfUnderline != 0,
                    request.lfStrikeOut != 0,
                    smooth,
                    request.lfPitchAndFamily,
                    request.lfCharSet};
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    auto it = c.instances.find(key);
    if (it == c.instances.end()) {
        std::unique_ptr<FontInstance> made = make_instance(c, request);
        if (!made) {
            // No face at all: an instance that measures but draws nothing.
            made = std::make_unique<FontInstance>();
            made->metrics.tmHeight = 1;
        }
        made->request = request;
        it = c.instances.emplace(std::move(key), std::move(made)).first;
    }
    return *it->second;
}

Glyph FontInstance::glyph_at(std::string_view text, size_t& at) const {
    if (code_page::char_length(text, at) == 1) {
        auto c = static_cast<unsigned char>(text[at++]);
        return Glyph{this, glyphs[c], advances[c], c};
    }
    char32_t code = code_page::decode(text, at);
    int slot = windows_1252_slot(code);
    if (slot >= 0) return Glyph{this, glyphs[slot], advances[slot], slot};
    return glyph_of(code, true);
}

// A character outside Windows-1252: looked up once in the face (through
// cairo, which owns it), else in a fallback face; what no face has is
// the face's missing-glyph box.
Glyph FontInstance::glyph_of(char32_t code, bool fall_back) const {
    {
        std::lock_guard lock(others_mutex_);
        auto it = others_.find(code);
        if (it != others_.end()) return it->second;
    }
    Glyph g{this, 0, 0, -1};
    if (scaled != nullptr) {
        if (FT_Face ft = cairo_ft_scaled_font_lock_face(scaled)) {
            g.index = FT_Get_Char_Index(ft, code);
            cairo_ft_scaled_font_unlock_face(scaled);
        }
        if (g.index == 0 && fall_back)
            if (const FontInstance* other = fallback_instance(*this, code)) {
                Glyph found = other->glyph_of(code, false);
                if (found.index != 0) g = found;
            }
        if (g.font == this) {
            cairo_glyph_t one{g.index, 0, 0};
            cairo_text_extents_t e;
            cairo_scaled_font_glyph_extents(scaled, &one, 1, &e);
            g.advance = static_cast<int>(std::lround(e.x_advance));
        }
    }
    std::lock_guard lock(others_mutex_);
    return others_.emplace(code, g).first->second;
}

const FontInstance& device_font(const FontInstance& font, double scale) {
    if (scale == 1.0) return font;
    // A thread draws with a few fonts at one scale: a short list of its own
    // keeps the cache's lock out of drawing.
    struct Seen {
        const FontInstance* font;
        double scale;
        const FontInstance* device;
    };
    thread_local Seen seen[16];
    thread_local size_t next = 0;
    for (const Seen& e : seen)
        if (e.font == &font && e.scale == scale) return *e.device;
    LOGFONTA r = font.request;
    LONG height = r.lfHeight != 0 ? r.lfHeight : 16;
    r.lfHeight = static_cast<LONG>(std::lround(height * scale));
    r.lfWidth = static_cast<LONG>(std::lround(r.lfWidth * scale));
    const FontInstance& device = font_instance(r);
    seen[next] = Seen{&font, scale, &device};
    next = (next + 1) % std::size(seen);
    return device;
}

// Two threads may match at once: the cache gives both the same instance.
const FontInstance* Font::instance() const {
    const FontInstance* f = matched_.load(std::memory_order_acquire);
    if (f == nullptr) {
        f = &font_instance(log);
        matched_.store(f, std::memory_order_release);
    }
    return f;
}

const FontInstance& font_instance(HFONT font) {
    if (auto* f = find_object<Font>(font, OBJ_FONT)) return *f->instance();
    return *system_font_instance();
}

SIZE dialog_base_units(HFONT font) {
    const FontInstance& f = font_instance(font);
    int extent = f.extent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return SIZE{(extent / 26 + 1) / 2, f.metrics.tmHeight};
}

} // namespace layer::gdi

using namespace layer::gdi;

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf) {
    if (lplf == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LOGFONTA log = *lplf;
    log.lfFaceName[LF_FACESIZE - 1] = 0;
    const FontInstance& instance = font_instance(log);
    return static_cast<HFONT>(add_object(std::make_unique<Font>(log, instance)));
}
