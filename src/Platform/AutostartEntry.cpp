/*
 * Writes, reads and removes the desktop file that starts the program at login. write checks the
 * path, builds the text with contents and hands it to replaceFileAtomically and syncToDisk.
 * isEnabled goes the other way: readMainGroup collects the keys, execArguments undoes the quoting
 * and sameExecutable compares the first argument. The state lives in the file alone and is read
 * again on each query. quoteExecArgument and execArguments mirror each other and must change
 * together.
 */
#include "Platform/AutostartEntry.h"

#include "Platform/AtomicFile.h"

#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace tovrel {

namespace {

// getline has already taken the line feed; '\r' is in the set so that files with CRLF endings read
// the same.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The escapes of a Desktop Entry string value: \s \n \t \r \\.
std::string unescapeValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (const char next = value[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default:
            // An unknown escape keeps its backslash, so "\$" passes through to the quoting rules
            // in execArguments.
            out += '\\';
            out += next;
        }
    }
    return out;
}

// The raw values of the [Desktop Entry] group, localised keys left out.
std::map<std::string, std::string> readMainGroup(const std::filesystem::path& file) {
    std::map<std::string, std::string> keys;
    // A file that cannot be opened yields no keys, and isEnabled then reports the entry as off for
    // want of an Exec.
    std::ifstream in(file, std::ios::binary);
    std::string line;
    bool inMain = false;
    while (std::getline(in, line)) {
        const std::string_view text = trimmed(line);
        if (text.empty() || text.front() == '#') continue;
        if (text.front() == '[') {
            inMain = text == "[Desktop Entry]";
            continue;
        }
        if (!inMain) continue;
        const auto equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string key(trimmed(text.substr(0, equals)));
        if (key.find('[') != std::string::npos) continue;
        // try_emplace keeps the first value when a key is repeated.
        keys.try_emplace(key, std::string(trimmed(text.substr(equals + 1))));
    }
    return keys;
}

// Field codes: only "%%" means something in the program's own argument.
std::string withoutFieldEscapes(const std::string& argument) {
    std::string out;
    for (std::size_t i = 0; i < argument.size(); ++i) {
        out += argument[i];
        // Skips the second sign of a pair: "100%%" becomes "100%", while the single sign in "%f"
        // stays.
        if (argument[i] == '%' && i + 1 < argument.size() && argument[i + 1] == '%') ++i;
    }
    return out;
}

bool sameExecutable(const std::filesystem::path& named, const std::filesystem::path& executable) {
    // The text comparison comes first because equivalent needs files that exist. After it, a link
    // leading to the same file also counts as equal.
    if (named.lexically_normal() == executable.lexically_normal()) return true;
    std::error_code error;
    const bool equivalent = std::filesystem::equivalent(named, executable, error);
    return !error && equivalent;
}

} // namespace

AutostartEntry::AutostartEntry(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path AutostartEntry::fileIn(const AppFolders& folders) {
    // Built on the base folder and not on config(), because the autostart folder lies beside the
    // program's own.
    return folders.configHome() / "autostart" / (folders.identifier() + ".desktop");
}

bool AutostartEntry::hasControlCharacters(std::string_view text) {
    for (const char c : text) {
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there
        // and count as below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return false;
}

std::string AutostartEntry::quoteExecArgument(std::string_view argument) {
    // Inside the quotes ", `, $ and \ take a backslash; % is a field code and doubles. The
    // string-value escape then doubles every backslash once more.
    std::string quoted = "\"";
    // The path /opt/a$b is written as "/opt/a\\$b": on reading, the value escape turns the two
    // backslashes into one, and the quoting rule turns \$ into $. A backslash needs four by the
    // same count.
    for (const char c : argument) {
        switch (c) {
        case '"': quoted += "\\\\\""; break;
        case '`': quoted += "\\\\`"; break;
        case '$': quoted += "\\\\$"; break;
        case '\\': quoted += "\\\\\\\\"; break;
        case '%': quoted += "%%"; break;
        default: quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

std::optional<std::vector<std::string>> AutostartEntry::execArguments(std::string_view value) {
    // `value` is the raw text after "Exec="; undo the string-value escape first.
    const std::string text = unescapeValue(trimmed(value));
    // An empty value yields an empty list, not a missing one, so a caller has to check for both
    // before taking the first argument.
    std::vector<std::string> arguments;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        std::string argument;
        if (text[i] == '"') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                const char c = text[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // Inside quotes a backslash makes the next character literal, so an escaped quote
                // does not close the argument.
                if (c == '\\' && i < text.size()) {
                    argument += text[i++];
                    continue;
                }
                argument += c;
            }
            if (!closed) return std::nullopt;
        } else {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t') argument += text[i++];
        }
        arguments.push_back(withoutFieldEscapes(argument));
    }
    return arguments;
}

// A newline in the path would end the Exec line early and start another one, hence the ban on
// control characters.
std::string AutostartEntry::contents(const std::filesystem::path& executable) {
    std::ostringstream out;
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=Tovrel\n"
        << "Exec=" << quoteExecArgument(executable.string()) << ' ' << loginItemArgument << '\n'
        << "Terminal=false\n"
        << "X-GNOME-Autostart-enabled=true\n";
    return out.str();
}

bool AutostartEntry::isEnabled(const std::filesystem::path& executable) const {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file_, error)) return false;
    const auto keys = readMainGroup(file_);
    // This key and the next can only switch the entry off; when missing or holding other text,
    // they leave it on.
    if (auto hidden = keys.find("Hidden"); hidden != keys.end() && hidden->second == "true") return false;
    if (auto enabled = keys.find("X-GNOME-Autostart-enabled");
        enabled != keys.end() && enabled->second == "false") {
        return false;
    }
    const auto exec = keys.find("Exec");
    if (exec == keys.end()) return false;
    const auto arguments = execArguments(exec->second);
    // Only the program is compared, not what follows it, so an entry without the login argument
    // still counts as on.
    return arguments && !arguments->empty() && sameExecutable(arguments->front(), executable);
}

void AutostartEntry::write(const std::filesystem::path& executable) const {
    // An empty or relative Exec would start nothing, or something else, at login.
    if (hasControlCharacters(executable.string()) || !executable.is_absolute())
        throw std::invalid_argument("The program's location cannot be written into an autostart entry.");
    if (const WriteResult written = replaceFileAtomically(file_, contents(executable)); !written)
        throw std::runtime_error(written.error());
    syncToDisk(file_);
}

void AutostartEntry::remove() const {
    // unlink takes away the name itself, so for a symbolic link the target stays.
    if (::unlink(file_.c_str()) != 0 && errno != ENOENT)
        throw std::system_error(errno, std::generic_category(), "Could not remove " + file_.string());
}

} // namespace tovrel
