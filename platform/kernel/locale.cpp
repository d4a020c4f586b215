// GetDateFormatA and GetTimeFormatA. The user's formats come from LC_TIME
// of the environment and are turned into pictures of the platform's kind
// ("dddd, MMMM d, yyyy", "HH:mm:ss"), which one formatter fills. A POSIX
// locale has no long date; its order of day, month and year decides one.
#include "kernel/calendar.h"
#include "win32.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// One locale object per LC_TIME setting seen, kept for the process.
locale_t user_time_locale() {
    // The POSIX order of precedence: LC_ALL beats LC_TIME, which beats LANG. A variable set to
    // nothing counts as unset, so the search goes on to the next one. The environment is read on
    // each call, so a changed setting takes effect with the next format.
    const char* name = nullptr;
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* v = std::getenv(var);
        if (v != nullptr && *v != 0) {
            name = v;
            break;
        }
    }
    std::string key = name != nullptr ? name : "C";
    static std::mutex mutex;
    // Allocated and never deleted, so the map outlives static destruction and the locale handles
    // in it stay good for callers that keep them, as time_picture does.
    static std::map<std::string, locale_t>* cache = new std::map<std::string, locale_t>;
    std::lock_guard lock(mutex);
    auto it = cache->find(key);
    if (it != cache->end()) return it->second;
    locale_t l = newlocale(LC_TIME_MASK, key.c_str(), static_cast<locale_t>(nullptr));
    // A setting the system has no locale for gets the C locale. It is stored under the setting's
    // own name, so the failed lookup is not repeated on each call.
    if (l == static_cast<locale_t>(nullptr)) l = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    cache->emplace(key, l);
    return l;
}

std::string quoted(char c) { return c == '\'' ? "''" : std::string("'") + c + "'"; }

// A strftime pattern as a picture; conversions without a picture letter
// are dropped.
std::string picture_of(const std::string& pattern, locale_t l) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c != '%') {
            out += quoted(c);
            continue;
        }
        // A lone % at the end of the pattern has no conversion and ends the picture.
        if (++i >= pattern.size()) break;
        char conv = pattern[i];
        // Flags and the E and O modifiers are skipped, not applied: %-d and %Od both come out as
        // dd, the same as %d.
        while ((conv == '-' || conv == '_' || conv == '0' || conv == 'E' || conv == 'O') && i + 1 < pattern.size())
            conv = pattern[++i];
        switch (conv) {
        case 'd': out += "dd"; break;
        case 'e': out += "d"; break;
        case 'm': out += "MM"; break;
        case 'b':
        case 'h': out += "MMM"; break;
        case 'B': out += "MMMM"; break;
        case 'y': out += "yy"; break;
        case 'Y': out += "yyyy"; break;
        case 'a': out += "ddd"; break;
        case 'A': out += "dddd"; break;
        case 'H': out += "HH"; break;
        case 'k': out += "H"; break;
        case 'I': out += "hh"; break;
        case 'l': out += "h"; break;
        case 'M': out += "mm"; break;
        case 'S': out += "ss"; break;
        case 'p':
        case 'P': out += "tt"; break;
        case 'D': out += "MM'/'dd'/'yy"; break;
        case 'F': out += "yyyy'-'MM'-'dd"; break;
        case 'T': out += "HH':'mm':'ss"; break;
        case 'R': out += "HH':'mm"; break;
        case 'r': {
            // Locales without a 12-hour clock may leave T_FMT_AMPM empty; the usual 12-hour
            // pattern then stands in.
            const char* ampm = nl_langinfo_l(T_FMT_AMPM, l);
            out += picture_of(ampm != nullptr && *ampm != 0 ? ampm : "%I:%M:%S %p", l);
            break;
        }
        case 'n': out += ' '; break;
        case 't': out += ' '; break;
        case '%': out += quoted('%'); break;
        default: break;
        }
    }
    return out;
}

std::string long_date_picture(locale_t l) {
    std::string d = picture_of(nl_langinfo_l(D_FMT, l), l);
    // Only the order of the first d, M and y counts. %d.%m.%Y becomes dd'.'MM'.'yyyy with d at 0,
    // M at 5 and y at 10, so the day leads; %Y-%m-%d puts y at 0, M at 7 and d at 12, so the year
    // leads. Month first, or a part that is absent, gives the month-day-year form.
    auto day = d.find('d'), month = d.find('M'), year = d.find('y');
    if (day == std::string::npos || month == std::string::npos || year == std::string::npos)
        return "dddd', 'MMMM' 'd', 'yyyy";
    if (year < month && month < day) return "dddd', 'yyyy' 'MMMM' 'd";
    if (day < month) return "dddd', 'd' 'MMMM' 'yyyy";
    return "dddd', 'MMMM' 'd', 'yyyy";
}

// A picture as runs of one field letter and runs of literal text (quotes
// kept as written).
struct Token {
    bool field;
    std::string text;
};

// Splits a picture so that fields can be changed or dropped without touching quoted text. Joining
// the texts of the tokens in order gives the picture back unchanged, and neighbouring literals are
// merged, so two literal tokens never stand side by side.
std::vector<Token> tokens_of(const std::string& picture) {
    std::vector<Token> out;
    auto literal = [&](const std::string& t) {
        if (!out.empty() && !out.back().field) out.back().text += t;
        else out.push_back({false, t});
    };
    for (size_t i = 0; i < picture.size();) {
        char c = picture[i];
        if (c == '\'') {
            size_t end = i + 1;
            // A doubled quote inside quoted text is stepped over as a pair, so 'o''clock' is one
            // literal. Without a closing quote the literal runs to the end of the picture, where
            // substr cuts the length to what is there.
            while (end < picture.size() && !(picture[end] == '\'' && (end + 1 >= picture.size() || picture[end + 1] != '\'')))
                end += picture[end] == '\'' ? 2 : 1;
            literal(picture.substr(i, end + 1 - i));
            i = end + 1;
            continue;
        }
        size_t run = i;
        while (run < picture.size() && picture[run] == c) ++run;
        if (std::strchr("dMygHhmst", c) != nullptr) out.push_back({true, picture.substr(i, run - i)});
        else literal(picture.substr(i, run - i));
        i = run;
    }
    return out;
}

// Drops the fields of `letter` with the separator that introduces them
// (or, for a leading field, the one that follows it).
std::string without_field(const std::string& picture, char letter) {
    std::vector<Token> t = tokens_of(picture);
    for (size_t i = 0; i < t.size();) {
        if (!t[i].field || t[i].text[0] != letter) {
            ++i;
            continue;
        }
        // With two or more tokens before it, the field has another field ahead of its separator,
        // and the two go together: HH:mm:ss without s is HH:mm. A literal that opens the picture
        // introduces no field and is kept.
        if (i >= 2 && !t[i - 1].field) {
            t.erase(t.begin() + static_cast<long>(i) - 1, t.begin() + static_cast<long>(i) + 1);
            // Two tokens went, one of them before i, so the token that followed the field is now
            // at i - 1.
            --i;
        } else if (i + 1 < t.size() && !t[i + 1].field) {
            // A leading field takes the separator after it: tt h:mm without t is h:mm.
            t.erase(t.begin() + static_cast<long>(i), t.begin() + static_cast<long>(i) + 2);
        } else {
            t.erase(t.begin() + static_cast<long>(i));
        }
    }
    std::string out;
    for (const Token& k : t) out += k.text;
    return out;
}

// The hour fields on a 24-hour clock.
std::string on_24_hours(const std::string& picture) {
    std::string out;
    for (Token& k : tokens_of(picture)) {
        // The run keeps its length, so h becomes H and hh becomes HH, and an h in quoted text
        // stays as it is.
        if (k.field && k.text[0] == 'h')
            for (char& c : k.text) c = 'H';
        out += k.text;
    }
    return out;
}

std::string two_digits(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

// Writes the values of st into the picture. The date flag decides which letters are fields: a date
// picture fills d, M, y and g, a time picture h, H, m, s and t. Letters of the other kind are
// copied as they stand, so HH in a date picture prints HH.
std::string fill(const std::string& picture, const SYSTEMTIME& st, bool date, locale_t l) {
    std::string out;
    for (size_t i = 0; i < picture.size();) {
        char c = picture[i];
        if (c == '\'') {
            size_t j = i + 1;
            for (; j < picture.size(); ++j) {
                if (picture[j] != '\'') {
                    out += picture[j];
                } else if (j + 1 < picture.size() && picture[j + 1] == '\'') {
                    out += '\'';
                    ++j;
                } else {
                    break;
                }
            }
            i = j + 1;
            continue;
        }
        size_t n = 1;
        while (i + n < picture.size() && picture[i + n] == c) ++n;
        i += n;
        // Midnight and noon are both 12 on this clock: hour 0 gives 12, 12 gives 12 and 13 gives
        // 1.
        int hour12 = st.wHour % 12 == 0 ? 12 : st.wHour % 12;
        if (date && c == 'd') {
            if (n == 1) out += std::to_string(st.wDay);
            else if (n == 2) out += two_digits(st.wDay);
            else out += nl_langinfo_l((n == 3 ? ABDAY_1 : DAY_1) + st.wDayOfWeek, l);
        } else if (date && c == 'M') {
            if (n == 1) out += std::to_string(st.wMonth);
            else if (n == 2) out += two_digits(st.wMonth);
            else out += nl_langinfo_l((n == 3 ? ABMON_1 : MON_1) + st.wMonth - 1, l);
        } else if (date && c == 'y') {
            // For 2005, y gives 5 and yy gives 05; three or more letters give the whole year.
            if (n == 1) out += std::to_string(st.wYear % 100);
            else if (n == 2) out += two_digits(st.wYear % 100);
            else out += std::to_string(st.wYear);
        } else if (date && c == 'g') {
            // No eras in this calendar.
        } else if (!date && (c == 'h' || c == 'H')) {
            int v = c == 'h' ? hour12 : st.wHour;
            out += n == 1 ? std::to_string(v) : two_digits(v);
        } else if (!date && c == 'm') {
            out += n == 1 ? std::to_string(st.wMinute) : two_digits(st.wMinute);
        } else if (!date && c == 's') {
            out += n == 1 ? std::to_string(st.wSecond) : two_digits(st.wSecond);
        } else if (!date && c == 't') {
            // A locale may have empty AM and PM strings; the field then adds nothing, and substr
            // is still valid on the empty marker.
            std::string marker = nl_langinfo_l(st.wHour < 12 ? AM_STR : PM_STR, l);
            out += n == 1 ? marker.substr(0, 1) : marker;
        } else {
            out.append(n, c);
        }
    }
    return out;
}

// Hands the text over by the platform's rules. The count returned includes the terminating zero,
// so success is at least 1 and 0 always means failure. A buffer that is too small is left
// untouched.
int deliver(const std::string& text, LPSTR to, int cch) {
    int needed = static_cast<int>(text.size()) + 1;
    // A size query, answered before the pointer is checked because callers may pass null with it:
    // 9:05 needs 5.
    if (cch == 0) return needed;
    if (to == nullptr || cch < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (cch < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(to, text.c_str(), static_cast<size_t>(needed));
    return needed;
}

int fail(DWORD error) {
    SetLastError(error);
    return 0;
}

constexpr DWORD error_invalid_flags = 1004;

} // namespace

// The language id is not used; the environment chooses the locale. A picture from the caller
// excludes the short and long date flags, which would choose one themselves.
int WINAPI GetDateFormatA(LCID, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCSTR lpFormat, LPSTR lpDateStr,
                          int cchDate) {
    if ((dwFlags & DATE_SHORTDATE) && (dwFlags & DATE_LONGDATE)) return fail(error_invalid_flags);
    if (lpFormat != nullptr && (dwFlags & (DATE_SHORTDATE | DATE_LONGDATE))) return fail(error_invalid_flags);
    SYSTEMTIME day{};
    if (lpDate != nullptr) {
        // Only the date is taken over. The caller's weekday is ignored, and the time stays zero.
        day.wYear = lpDate->wYear;
        day.wMonth = lpDate->wMonth;
        day.wDay = lpDate->wDay;
    } else {
        GetLocalTime(&day);
        day.wHour = day.wMinute = day.wSecond = day.wMilliseconds = 0;
    }
    if (!layer::calendar::is_valid(day)) return fail(ERROR_INVALID_PARAMETER);
    // Must follow the validity check, and must come before fill, which looks up the day's name by
    // wDayOfWeek; left at 0, a caller's date would print as Sunday.
    day = layer::calendar::from_ms(layer::calendar::to_ms(day)); // its own weekday
    locale_t l = user_time_locale();
    std::string picture = lpFormat != nullptr           ? std::string(lpFormat)
                          : (dwFlags & DATE_LONGDATE) ? long_date_picture(l)
                                                        : picture_of(nl_langinfo_l(D_FMT, l), l);
    return deliver(fill(picture, day, true, l), lpDateStr, cchDate);
}

namespace {

// The picture a format and flags come to. A list of thousands of times
// asks for the same one each time: the last one is kept.
const std::string& time_picture(locale_t l, LPCSTR format, DWORD flags) {
    struct Kept {
        bool valid = false;
        locale_t locale{};
        bool given = false;
        std::string format;
        DWORD flags = 0;
        std::string picture;
    };
    // One per thread, so no lock is needed. The returned reference holds until the same thread
    // calls again, which may replace the picture.
    thread_local Kept kept;
    // Kept apart from the text, since a null format asks for the locale's picture while an empty
    // one is a picture of nothing.
    bool given = format != nullptr;
    // Comparing locale handles is enough, as user_time_locale returns the same handle for the same
    // setting and never frees one.
    if (kept.valid && kept.locale == l && kept.given == given && kept.flags == flags &&
        (!given || kept.format == format))
        return kept.picture;
    std::string picture = given ? std::string(format) : picture_of(nl_langinfo_l(T_FMT, l), l);
    // The flags work on the caller's format as well as the locale's. With TIME_FORCE24HOURFORMAT,
    // h:mm:ss tt becomes H:mm:ss tt and then loses its marker, leaving H:mm:ss.
    // TIME_NOMINUTESORSECONDS takes the seconds and then the minutes, leaving only H.
    if (flags & TIME_FORCE24HOURFORMAT) picture = on_24_hours(picture);
    if (flags & (TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT)) picture = without_field(picture, 't');
    if (flags & (TIME_NOSECONDS | TIME_NOMINUTESORSECONDS)) picture = without_field(picture, 's');
    if (flags & TIME_NOMINUTESORSECONDS) picture = without_field(picture, 'm');
    kept = Kept{true, l, given, given ? std::string(format) : std::string{}, flags, std::move(picture)};
    return kept.picture;
}

} // namespace

int WINAPI GetTimeFormatA(LCID, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCSTR lpFormat, LPSTR lpTimeStr,
                          int cchTime) {
    SYSTEMTIME t{};
    if (lpTime != nullptr)
        t = *lpTime;
    else
        GetLocalTime(&t);
    // Only the time fields are checked, since the date in lpTime has no part in the result.
    if (t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 || t.wMilliseconds > 999)
        return fail(ERROR_INVALID_PARAMETER);
    locale_t l = user_time_locale();
    return deliver(fill(time_picture(l, lpFormat, dwFlags), t, false, l), lpTimeStr, cchTime);
}
