#pragma once
// The error model of the backend: the server's numeric error code and
// message (as in its JSON answer {"code":..., "error":...}) plus the HTTP
// status, or a code of our own for faults that never reached the server.

#include <QString>

namespace parse {

// Error codes of the Parse REST interface that callers test for, and the
// codes this client uses for faults on its own side.
namespace ErrorCode {
inline constexpr int OtherCause = -1;          // anything without a better code
inline constexpr int InternalServerError = 1;  // the server failed (e.g. HTTP 500 without JSON)
inline constexpr int ConnectionFailed = 100;   // no answer: refused, unreachable, cut connection
inline constexpr int ObjectNotFound = 101;     // missing or not readable; also a wrong user name or password
inline constexpr int InvalidQuery = 102;
inline constexpr int InvalidClassName = 103;
inline constexpr int MissingObjectId = 104;
inline constexpr int InvalidKeyName = 105;
inline constexpr int InvalidJson = 107;     // the answer could not be read
inline constexpr int NotInitialized = 109;  // no backend configured: no request was made
inline constexpr int OperationForbidden = 119;
inline constexpr int InvalidFileName = 122;
inline constexpr int Timeout = 124;  // no progress within the request timeout
inline constexpr int InvalidEmailAddress = 125;
inline constexpr int FileSaveError = 130;
inline constexpr int DuplicateValue = 137;
inline constexpr int ScriptFailed = 141;
inline constexpr int ValidationFailed = 142;
inline constexpr int UsernameMissing = 200;
inline constexpr int PasswordMissing = 201;
inline constexpr int UsernameTaken = 202;
inline constexpr int EmailTaken = 203;
inline constexpr int EmailMissing = 204;
inline constexpr int EmailNotFound = 205;
inline constexpr int SessionMissing = 206;
inline constexpr int InvalidSessionToken = 209;
}  // namespace ErrorCode

struct ParseError {
    int code = ErrorCode::OtherCause;
    QString message;
    // The HTTP status of the answer; 0 when no answer arrived.
    int httpStatus = 0;
};

}  // namespace parse
