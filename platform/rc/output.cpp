#include "output.h"

#include <cstdio>
#include <filesystem>

namespace rc {

namespace {

std::string c_string(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c < 0x20 || c > 0x7e || c == '"' || c == '\\' || c == '?') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out + "\"";
}

std::string id_initializer(const ResourceId& id) {
    if (id.is_string()) return "{" + c_string(id.string) + ", 0}";
    return "{nullptr, " + std::to_string(id.ordinal) + "}";
}

std::string comment_text(const std::string& s) {
    std::string out;
    for (char c : s)
        out.push_back(c == '\n' || c == '\r' ? ' ' : c);
    return out;
}

std::string type_label(const ResourceId& t) {
    static const char* const names[] = {
        nullptr,     "RT_CURSOR",       "RT_BITMAP",       "RT_ICON", "RT_MENU",
        "RT_DIALOG", "RT_STRING",       "RT_FONTDIR",      "RT_FONT", "RT_ACCELERATOR",
        "RT_RCDATA", "RT_MESSAGETABLE", "RT_GROUP_CURSOR", nullptr,   "RT_GROUP_ICON"};
    if (!t.is_string() && t.ordinal < std::size(names) && names[t.ordinal]) return names[t.ordinal];
    return "type " + t.str();
}

std::string make_escape(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\') out.push_back('\\');
        if (c == '$') out.push_back('$');
        out.push_back(c);
    }
    return out;
}

} // namespace

std::string table_source(const Module& module, const std::string& script) {
    std::vector<const Resource*> resources = module.sorted();
    std::string out;
    out += "// The resources of " + comment_text(script) +
           ", compiled by dawnrig_rc. Generated: do not edit.\n";
    out += "#include \"resource_table.h\"\n\nnamespace {\n\n";
    for (size_t k = 0; k < resources.size(); ++k) {
        const Resource& r = *resources[k];
        char lang[8];
        std::snprintf(lang, sizeof lang, "0x%04x", r.language);
        out += "// " + type_label(r.type) + " " + comment_text(r.name.str()) + ", language " +
               lang + ", " + comment_text(r.where.str()) + "\n";
        out += "alignas(8) const unsigned char data" + std::to_string(k) + "[] = {";
        if (r.data.empty()) out += "0"; // an array needs an element; the size says 0
        for (size_t i = 0; i < r.data.size(); ++i) {
            if (i % 16 == 0) out += "\n   ";
            char byte[8];
            std::snprintf(byte, sizeof byte, " 0x%02x,", r.data[i]);
            out += byte;
        }
        out += "\n};\n\n";
    }
    if (resources.empty()) {
        out += "const DawnrigResource* const entries = nullptr;\n\n";
    } else {
        out += "const DawnrigResource entries[] = {\n";
        for (size_t k = 0; k < resources.size(); ++k) {
            const Resource& r = *resources[k];
            out += "    {" + id_initializer(r.type) + ", " + id_initializer(r.name) + ", " +
                   std::to_string(r.language) + ", " + std::to_string(r.data.size()) + ", data" +
                   std::to_string(k) + "},\n";
        }
        out += "};\n\n";
    }
    out += "const DawnrigResourceTable table = {DAWNRIG_RESOURCE_TABLE_VERSION, " +
           std::to_string(resources.size()) + ", entries};\n\n";
    out += "} // namespace\n\n";
    out += "extern \"C\" const DawnrigResourceTable* dawnrig_resource_table(void) { return &table; "
           "}\n";
    return out;
}

std::string depfile(const std::string& target, const std::vector<std::string>& inputs) {
    std::string out =
        make_escape(std::filesystem::absolute(target).lexically_normal().string()) + ":";
    for (const std::string& in : inputs)
        out += " \\\n  " + make_escape(std::filesystem::absolute(in).lexically_normal().string());
    return out + "\n";
}

} // namespace rc
