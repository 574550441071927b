/*
 * Builds log entries and writes them to standard error. The head of each entry is the level's mark
 * and the caller's readable function name with file:line. The body is text, one line per list
 * item, or pretty JSON with secrets redacted. Each emit function assembles the whole entry as one
 * string and hands it to put, which writes it under a process-wide mutex.
 */
#include "logging/log.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <mutex>

namespace logging {

const char* mark(Level level) {
    switch (level) {
    case Level::Error: return "❌";
    case Level::Success: return "✅";
    case Level::Debug: return "💊";
    case Level::Verbose: return "🔮";
    case Level::Info: return "🏀";
    case Level::Warning: return "🟡";
    case Level::Severe: return "🆘";
    case Level::Fatal: return "💢";
    }
    return "";
}

// The match is case-insensitive but exact: "Password" matches, while "userPassword" does not.
bool isSecretKey(std::string_view key) {
    static constexpr std::string_view secrets[] = {
        "sessiontoken",     "password",       "authdata",     "aplidtoken",    "identitytoken",
        "idtoken",          "id_token",       "access_token", "refresh_token", "x-parse-session-token",
        "_hashed_password", "_session_token", "session_token"};
    std::string lower(key);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(std::begin(secrets), std::end(secrets), lower) != std::end(secrets);
}

// Only object keys are checked: the value under a secret key is replaced whole, whatever its type,
// and arrays are walked so that secrets inside lists are caught too.
json::value redacted(const json::value& value) {
    switch (value.kind()) {
    case json::kind::object: {
        json::object out;
        for (const auto& kv : value.get_object()) {
            if (isSecretKey(kv.key()))
                out[kv.key()] = "<redacted>";
            else
                out[kv.key()] = redacted(kv.value());
        }
        return out;
    }
    case json::kind::array: {
        json::array out;
        for (const auto& e : value.get_array()) out.push_back(redacted(e));
        return out;
    }
    default: return value;
    }
}

std::string readableFunctionName(std::string_view name) {
    // Inside a coroutine body the compiler names the frame's actor, whose
    // parameter is the frame type: "void f(f(int)::_Z1fi.Frame*)". The
    // frame type's mangled name is the coroutine itself.
    static constexpr std::string_view kFrame = ".Frame*";
    // "void f(f(int)::_Z1fi.Frame*)" gives the mangled "_Z1fi", which demangles to "f(int)".
    const auto frameAt = name.rfind(kFrame);
    if (frameAt == std::string_view::npos) return std::string(name);
    auto mangledAt = name.rfind("_Z", frameAt);
    if (mangledAt == std::string_view::npos) return std::string(name);
    const std::string mangled(name.substr(mangledAt, frameAt - mangledAt));
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                     std::free);
    if (status == 0 && demangled) return demangled.get();
    // Not demangled: the frame type's scope spells the coroutine out too.
    const auto open = name.find('(');
    // The fallback takes the text between the first '(' and the "::" in front of the mangled name,
    // "f(int)" in the example; the open + 3 bound keeps that range non-negative.
    if (open != std::string_view::npos && mangledAt >= open + 3 && name.substr(mangledAt - 2, 2) == "::")
        return std::string(name.substr(open + 1, mangledAt - 2 - open - 1));
    return std::string(name);
}

std::string frameText(const std::source_location& where) {
    std::string_view file = where.file_name();
    // Only the base name of the source file is kept.
    if (auto slash = file.find_last_of('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
    std::string out = readableFunctionName(where.function_name());
    out += " (";
    out += file;
    out += ':';
    out += std::to_string(where.line());
    out += ')';
    return out;
}

namespace detail {

namespace {

std::mutex& writeMutex() {
    // A function-local static is built on first use, so logging during static initialisation still
    // finds a constructed mutex.
    static std::mutex m;
    return m;
}

// One write per entry, so entries of one process never interleave.
void put(const std::string& entry) {
    std::lock_guard lock(writeMutex());
    std::fwrite(entry.data(), 1, entry.size(), stderr);
    // Each entry is flushed at once, so it is out even if the process ends right after.
    std::fflush(stderr);
}

std::string head(Level level, const std::source_location& where) {
    return std::string(mark(level)) + " " + frameText(where);
}

}  // namespace

void emitText(Level level, const std::source_location& where, std::string_view text) {
    put(head(level, where) + " \n" + std::string(text) + "\n");
}

void emitList(Level level, const std::source_location& where, const std::vector<std::string>& items) {
    std::string out = head(level, where) + "\n";
    for (const auto& item : items) out += item + "\n";
    put(out);
}

void emitJson(Level level, const std::source_location& where, const json::value& value) {
    // Only JSON entries are redacted here, and they are marked with "🔯"; text messages are written
    // exactly as they were given.
    put("🔯" + head(level, where) + " \n" + jsonutil::pretty(redacted(value), 2) + "\n");
}

void emitFailure(Level level, const std::source_location& where, std::string_view error) {
    // Used when encoding a value threw: the exception's text takes the place of the value.
    put("🔯" + head(level, where) + " \n" + std::string(error) + "\n");
}

}  // namespace detail
}  // namespace logging
