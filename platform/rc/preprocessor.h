// The script's tokens after preprocessing: comments removed, #include
// followed, conditional sections chosen and #define names replaced. The
// platform's constants are predefined names, as if the platform's headers
// had been included.
#pragma once

#include "diagnostics.h"
#include "files.h"
#include "text.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

enum class TokenKind { end, identifier, number, string, punct };

struct Token {
    TokenKind kind = TokenKind::end;
    std::string text; // identifier or punctuator; a number's spelling
    uint32_t number = 0;
    bool long_number = false; // an L suffix
    bool wide = false;        // L"..."
    std::u16string value;     // a string's characters
    Location where;

    bool punct(std::string_view p) const { return kind == TokenKind::punct && text == p; }
    // Keywords of scripts are not case-sensitive.
    bool keyword(std::string_view k) const;
    std::string describe() const;
};

struct RawToken;

class Preprocessor {
  public:
    explicit Preprocessor(Files& files);

    std::vector<Token> run(const std::string& path);

  private:
    struct Macro {
        std::vector<Token> body;
        bool function_like = false;
    };
    struct Condition {
        bool active = false; // this branch is being read
        bool taken = false;  // some branch has been chosen
        bool seen_else = false;
        bool parent_active = false;
        Location where;
    };

    void process(const std::string& path, const Location& from, int depth);
    void include(const std::vector<RawToken>& line, const std::string& source, const Location& at,
                 int depth);
    void define(const std::vector<RawToken>& line, const Location& at);
    void pragma(const std::vector<RawToken>& line, const Location& at);
    void directive(const std::vector<RawToken>& line, const std::string& source, const Location& at,
                   int depth);
    bool active() const { return conditions_.empty() || conditions_.back().active; }
    Token cook(const RawToken& raw, const std::shared_ptr<const std::string>& file) const;
    void expand(const Token& token, const Location& at, std::set<std::string>& expanding,
                std::vector<Token>& out) const;
    bool evaluate_condition(const std::vector<RawToken>& raw, const Location& at) const;

    Files& files_;
    std::map<std::string, Macro> macros_;
    std::vector<Condition> conditions_;
    std::vector<Token> out_;
    size_t condition_base_ = 0; // the first condition of the file being read
    std::set<std::string> once_;
    CodePage code_page_ = CodePage::windows_1252;
};

} // namespace rc
