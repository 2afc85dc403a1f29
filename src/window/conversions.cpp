#include "window/conversions.h"

#include <limits>

namespace gui {

namespace {

// Julian day of 1 January 1970.
constexpr qint64 kJulianDayOfEpoch = 2440588;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

Error::Error(const QString& message) : std::runtime_error(message.toStdString()) {}

std::optional<std::int32_t> TryStrToInt(const QString& text) noexcept
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;

    bool negative = false;
    if (begin < end && (text[begin] == u'+' || text[begin] == u'-')) {
        negative = text[begin] == u'-';
        ++begin;
    }
    if (begin == end)
        return std::nullopt;

    // Accumulate the magnitude in 64 bits and stop as soon as it leaves the 32-bit range, so
    // any number of digits is safe.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0; // [0, kLimit]
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > kLimit)
            return std::nullopt;
    }
    if (!negative && magnitude == kLimit)
        return std::nullopt;
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::int32_t StrToInt(const QString& text)
{
    if (const auto value = TryStrToInt(text))
        return *value;
    throw Error(QStringLiteral("''%1'' is not a valid integer value").arg(text));
}

QString StripHotkey(const QString& caption)
{
    QString stripped;
    stripped.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A marker stands before the character it marks, "&&" being a marked "&".
        if (caption[i] == u'&' && ++i == caption.size())
            break;
        stripped += caption[i];
    }
    return stripped;
}

QString ErrorBoxText(const QString& message)
{
    if (message.isEmpty() || message.back() <= u'.')
        return message;
    return message + u'.';
}

QDate toQDate(calendar::Date date)
{
    return QDate::fromJulianDay(date.time_since_epoch().count() + kJulianDayOfEpoch);
}

calendar::Date toDate(QDate date)
{
    return calendar::Date{calendar::Days{date.toJulianDay() - kJulianDayOfEpoch}};
}

} // namespace gui
