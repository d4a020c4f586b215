// ICON, CURSOR and BITMAP from files. An .ico or .cur file becomes one
// RT_ICON or RT_CURSOR per image and a group directory that names them by
// ordinal; a .bmp loses its file header.
#include "parser.h"

namespace rc {

namespace {

struct ImageInfo {
    bool dib = false; // a BITMAPINFOHEADER (or a later one), not PNG
    int32_t width = 0;
    int32_t height = 0; // of the DIB: the colour and mask images together
    uint16_t planes = 0;
    uint16_t bit_count = 0;
};

ImageInfo inspect(const Bytes& file, size_t offset, size_t size) {
    ImageInfo info;
    if (size < 40) return info;
    uint32_t header = read_u32(file, offset);
    if (header < 40 || header > size) return info;
    info.dib = true;
    info.width = static_cast<int32_t>(read_u32(file, offset + 4));
    info.height = static_cast<int32_t>(read_u32(file, offset + 8));
    info.planes = static_cast<uint16_t>(read_u16(file, offset + 12));
    info.bit_count = static_cast<uint16_t>(read_u16(file, offset + 14));
    return info;
}

Bytes to_bytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

} // namespace

void Parser::icon_group(const ResourceId& name, bool cursor, const Location& at) {
    uint16_t language = resource_options();
    Location where = peek().where;
    std::string shown;
    std::string path = file_name(&shown);
    Bytes file = to_bytes(files_.read(path, where));
    const char* kind = cursor ? "cursor" : "icon";
    auto bad = [&](const std::string& why) {
        fail(where, "\"" + shown + "\" is not a valid " + kind + " file: " + why);
    };

    // ICONDIR: reserved 0, type (1 icon, 2 cursor), count; 16-byte entries.
    if (file.size() < 6) bad("too short");
    if (read_u16(file, 0) != 0 || read_u16(file, 2) != (cursor ? 2u : 1u)) bad("wrong header");
    uint32_t count = read_u16(file, 4);
    if (count == 0) bad("no images");
    if (6 + 16 * count > file.size()) bad("truncated directory");

    ByteWriter group;
    group.u16(0);
    group.u16(cursor ? 2 : 1);
    group.u16(count);
    for (uint32_t k = 0; k < count; ++k) {
        size_t e = 6 + 16 * k;
        uint32_t width = file[e], height = file[e + 1], colours = file[e + 2];
        uint32_t field1 = read_u16(file, e + 4); // planes, or the hot spot's x
        uint32_t field2 = read_u16(file, e + 6); // bit count, or the hot spot's y
        uint32_t size = read_u32(file, e + 8);
        uint32_t offset = read_u32(file, e + 12);
        if (size == 0 || offset > file.size() || size > file.size() - offset)
            bad("image " + std::to_string(k + 1) + " lies outside the file");
        ImageInfo info = inspect(file, offset, size);
        uint16_t id = module_.next_image_id();
        ByteWriter image;
        if (cursor) {
            image.u16(field1);
            image.u16(field2);
        }
        image.bytes(file, offset, size);
        add(ResourceId::number(cursor ? type::cursor : type::icon), ResourceId::number(id),
            language, image.take(), at);
        if (cursor) {
            // CURSORDIR: sizes in 16 bits, the height that of colour and mask together.
            group.u16(info.dib ? static_cast<uint32_t>(info.width) : (width ? width : 256));
            group.u16(info.dib ? static_cast<uint32_t>(info.height) : 2 * (height ? height : 256));
            group.u16(info.dib ? info.planes : 1);
            group.u16(info.dib ? info.bit_count : 0);
            group.u32(size + 4);
        } else {
            // GRPICONDIRENTRY; files that leave planes or bit count empty get the image's own.
            group.u8(width);
            group.u8(height);
            group.u8(colours);
            group.u8(0);
            group.u16(field1 ? field1 : (info.dib ? info.planes : 1));
            group.u16(field2 ? field2 : info.bit_count);
            group.u32(size);
        }
        group.u16(id);
    }
    add(ResourceId::number(cursor ? type::group_cursor : type::group_icon), name, language,
        group.take(), at);
}

void Parser::bitmap(const ResourceId& name, const Location& at) {
    uint16_t language = resource_options();
    Location where = peek().where;
    std::string shown;
    std::string path = file_name(&shown);
    Bytes file = to_bytes(files_.read(path, where));
    // BITMAPFILEHEADER is 14 bytes and starts with "BM"; a DIB header follows.
    if (file.size() < 14 + 12 || file[0] != 'B' || file[1] != 'M')
        fail(where, "\"" + shown + "\" is not a bitmap file");
    add(ResourceId::number(type::bitmap), name, language, Bytes(file.begin() + 14, file.end()), at);
}

} // namespace rc
