#pragma once

#include "HttpClient.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// The fuzzer's bytes as the reply a request would hand to its decoder.
inline HttpResult replyOf(const std::uint8_t* data, std::size_t size,
                          const QString& contentType = QStringLiteral("application/json"))
{
    HttpResult result;
    result.status = 200;
    result.body = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    result.contentType = contentType;
    return result;
}

// Splits the bytes at the first NUL: two independent inputs from one.
inline std::pair<QByteArray, QByteArray> splitAtNul(const std::uint8_t* data, std::size_t size)
{
    const QByteArray all(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype at = all.indexOf('\0');
    if (at < 0)
        return {all, QByteArray()};
    return {all.left(at), all.mid(at + 1)};
}

// Stops the build when a check that must hold does not: the fuzzer reports
// the input as a crash.
#define FUZZ_ASSERT(condition) \
    do {                       \
        if (!(condition))      \
            __builtin_trap();  \
    } while (false)
