// The statements of a script, turned into resources of a Module. The parts
// of the parser live in script.cpp (the statements' common ground, strings
// and raw data), dialogs.cpp, menus.cpp and images.cpp.
#pragma once

#include "files.h"
#include "module.h"
#include "preprocessor.h"

#include <map>
#include <utility>

namespace rc {

// A name or an ordinal inside a template (class, title, menu).
struct TemplateName {
    bool is_ordinal = false;
    uint16_t ordinal = 0;
    std::u16string text;
};

struct DialogControl; // dialogs.cpp
struct MenuItem;      // menus.cpp

class Parser {
  public:
    Parser(std::vector<Token> tokens, Files& files, Module& module);

    void parse();

  private:
    // Tokens.
    const Token& peek(size_t ahead = 0) const;
    const Token& next();
    bool accept_punct(const char* p);
    bool accept_keyword(const char* k);
    void expect_punct(const char* p);
    [[noreturn]] void unexpected(const std::string& wanted) const;
    bool accept_begin();
    void expect_begin();
    bool accept_end();
    bool at_expression() const;

    // Expressions: 32 bits, wrapping; `flags` starts from `initial`, where
    // "NOT x" clears x from what came before it, as in styles.
    uint32_t expression();
    uint32_t flags(uint32_t initial);
    uint32_t or_chain(uint32_t initial);
    uint32_t and_term();
    uint32_t additive();
    uint32_t multiplicative();
    uint32_t unary();
    uint32_t primary();
    int16_t coordinate();

    ResourceId resource_name(const char* what);
    std::u16string text(const char* what);
    std::string file_name(std::string* shown);
    void memory_options();
    // LANGUAGE, CHARACTERISTICS and VERSION of one resource; true if one was read.
    bool common_option(uint16_t& language);
    uint16_t language_value();
    // Memory options and the options above, before a resource's body; its language.
    uint16_t resource_options();
    void add(ResourceId type, ResourceId name, uint16_t language, Bytes data, const Location& at);

    // Statements.
    void resource(const Location& at);
    void string_table();
    void finish_strings();
    void user_data(const ResourceId& type, const ResourceId& name, const Location& at);
    void dialog(const ResourceId& name, bool extended, const Location& at);
    void menu(const ResourceId& name, bool extended, const Location& at);
    void icon_group(const ResourceId& name, bool cursor, const Location& at);
    void bitmap(const ResourceId& name, const Location& at);

    DialogControl control();
    TemplateName control_text();
    TemplateName control_class();
    std::vector<MenuItem> menu_items(bool extended);

    struct StringEntry {
        std::u16string text;
        Location where;
    };

    std::vector<Token> tokens_;
    size_t pos_ = 0;
    Files& files_;
    Module& module_;
    uint16_t language_ = 0x0409;
    bool saw_long_ = false; // a number with an L suffix in the last expression
    std::map<std::pair<uint16_t, uint16_t>, StringEntry> strings_; // (language, id)
};

} // namespace rc
