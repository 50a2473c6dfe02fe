#include "NumberFormat.h"

#include <QLocale>

QString formatFixed(double value, int decimals)
{
    // Qt's conversion works on the exact binary value and rounds halves away
    // from zero (printf would round them to even).
    return QString::number(value, 'f', decimals);
}

QString ownTextForm(const Json& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number_integer())
        return QString::fromStdString(value.dump());
    if (value.is_number_float()) {
        QString text = QString::number(value.get<double>(), 'f', QLocale::FloatingPointShortest);
        if (!text.contains('.'))
            text += ".0";
        return text;
    }
    return QString::fromStdString(value.dump());
}

double realOrZero(const Json& object, const char* key)
{
    if (!object.is_object())
        return 0.0;
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : 0.0;
}
