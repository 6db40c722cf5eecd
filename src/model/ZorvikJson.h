#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QMap>
#include <QString>
#include <concepts>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

// Strict typed reading and writing of JSON values. A read either yields a complete value or fails as a
// whole: no defaults, no partial records, no type coercion.
//
// A record describes its fields once, as a tuple of ZORVIK_JSON_FIELD entries in declaration order; the
// same table drives reading and writing. A field of type std::optional<T> is optional (missing or null
// reads as absent, absent is left out when written); any other field is required.
//
// A record type has a public `static std::optional<T> fromJson(const QJsonValue&)`, usually
// `return ZorvikJson::readRecord<T>(value, fields);`. Records that are read in bulk also have a
// `static bool readJson(const QJsonValue&, T& out)` calling the in-place readRecord (it may be private
// with `friend struct ZorvikJson::Access;`); their fromJson is then ZorvikJson::fromJson<T>.
namespace ZorvikJson {

template <class R, class M> struct Field
{
    using Member = M;
    QLatin1StringView key;
    M R::*member;
};

// Spelled out for compilers without class template argument deduction for aggregates (Clang before 17).
template <class R, class M> Field(QLatin1StringView, M R::*) -> Field<R, M>;

// The JSON key is the member's name, so the two can never drift apart.
#define ZORVIK_JSON_FIELD(Record, member) (ZorvikJson::Field{QLatin1StringView(#member), &Record::member})

template <class T> struct IsOptional : std::false_type
{
};
template <class T> struct IsOptional<std::optional<T>> : std::true_type
{
};

// Records may read themselves in place through a (possibly private) readJson hook, so that nested lists
// fill their elements directly instead of moving each finished record.
struct Access
{
    template <class T> static constexpr bool inPlace = requires(const QJsonValue& v, T& out)
    {
        T::readJson(v, out);
    };

    template <class T> static bool readInto(const QJsonValue& v, T& out) { return T::readJson(v, out); }
};

template <class T>
concept Record = std::same_as<decltype(T::fromJson(std::declval<const QJsonValue&>())), std::optional<T>>;

template <class T>
concept WritableRecord = Record<T> && std::same_as<decltype(std::declval<const T&>().toJson()), QJsonObject>;

// A whole value, or a reference to an element of an array or object: reading scalars through the
// reference spares building a QJsonValue for each of them.
template <class V>
concept JsonValue = std::same_as<V, QJsonValue> || std::same_as<V, QJsonValueConstRef>;

template <JsonValue V> bool read(const V& v, QString& out)
{
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

template <JsonValue V> bool read(const V& v, qint64& out)
{
    if (!v.isDouble())
        return false;
    // toInteger answers its default for fractional or out-of-range numbers; a second default tells a
    // real 0 from a refused value.
    const qint64 value = v.toInteger(0);
    if (value == 0 && v.toInteger(1) != 0)
        return false;
    out = value;
    return true;
}

template <JsonValue V> bool read(const V& v, bool& out)
{
    if (!v.isBool())
        return false;
    out = v.toBool();
    return true;
}

inline QJsonValue write(const QString& v)
{
    return v;
}
inline QJsonValue write(qint64 v)
{
    return v;
}
inline QJsonValue write(bool v)
{
    return v;
}

// Containers and nested records; declared first so that they can nest in any order. Each reads into a
// freshly constructed value.
template <JsonValue V, class T> bool read(const V& v, QList<T>& out);
template <JsonValue V, class T> bool read(const V& v, QMap<QString, T>& out);
template <JsonValue V, Record T> bool read(const V& v, T& out);

template <class T> QJsonValue write(const QList<T>& list);
template <class T> QJsonValue write(const QMap<QString, T>& map);
template <WritableRecord T> QJsonValue write(const T& record);

template <JsonValue V, class T> bool read(const V& v, QList<T>& out)
{
    if (!v.isArray())
        return false;
    const QJsonArray array = v.toArray();
    out.reserve(array.size());
    for (auto it = array.constBegin(), end = array.constEnd(); it != end; ++it) {
        if (!read(*it, out.emplaceBack()))
            return false;
    }
    return true;
}

template <JsonValue V, class T> bool read(const V& v, QMap<QString, T>& out)
{
    if (!v.isObject())
        return false;
    const QJsonObject object = v.toObject();
    for (auto it = object.constBegin(), end = object.constEnd(); it != end; ++it) {
        // Keys arrive sorted, so the end is the right hint.
        auto slot = out.insert(out.cend(), it.key(), T{});
        if (!read(it.value(), slot.value()))
            return false;
    }
    return true;
}

template <JsonValue V, Record T> bool read(const V& v, T& out)
{
    if constexpr (Access::inPlace<T>) {
        return Access::readInto(v, out);
    } else {
        std::optional<T> record = T::fromJson(v);
        if (record)
            out = std::move(*record);
        return record.has_value();
    }
}

template <class T> QJsonValue write(const QList<T>& list)
{
    QJsonArray array;
    for (const T& item : list)
        array.append(write(item));
    return array;
}

template <class T> QJsonValue write(const QMap<QString, T>& map)
{
    QJsonObject object;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        object.insert(it.key(), write(it.value()));
    return object;
}

template <WritableRecord T> QJsonValue write(const T& record)
{
    return record.toJson();
}

// Keys are short ASCII; comparing the length inline first keeps the dispatch cheap.
inline bool sameKey(QLatin1StringView field, QStringView key)
{
    if (field.size() != key.size())
        return false;
    for (qsizetype i = 0; i < key.size(); ++i) {
        if (key[i].unicode() != uchar(field[i].toLatin1()))
            return false;
    }
    return true;
}

// A present key: null is absent for an optional field and a failure for a required one.
template <JsonValue V, class T> bool readField(const V& v, T& out)
{
    if constexpr (IsOptional<T>::value) {
        if (v.isNull())
            return true;
        return read(v, out.emplace());
    } else {
        if (v.isNull())
            return false;
        return read(v, out);
    }
}

template <class T> void writeField(QJsonObject& object, QLatin1StringView key, const T& value)
{
    if constexpr (IsOptional<T>::value) {
        if (value)
            object.insert(key, write(*value));
    } else {
        object.insert(key, write(value));
    }
}

// Bit i is set when field i of the table is required.
template <class... Fields> constexpr quint64 requiredFields(const std::tuple<Fields...>&)
{
    static_assert(sizeof...(Fields) <= 64);
    quint64 mask = 0;
    quint64 bit = 1;
    ((mask |= IsOptional<typename Fields::Member>::value ? 0 : bit, bit <<= 1), ...);
    return mask;
}

// Reads one present key into the field it names and marks that field as seen; a key that names no field
// is skipped. False only when the value does not read.
template <class R, class... Fields, std::size_t... I>
bool readKey(QJsonObject::const_iterator it, R& out, const std::tuple<Fields...>& fields, quint64& seen,
             std::index_sequence<I...>)
{
    const QString key = it.key();
    bool ok = true;
    const auto tryField = [&](const auto& field, quint64 bit) {
        if (!sameKey(field.key, key))
            return false;
        seen |= bit;
        ok = readField(it.value(), out.*(field.member));
        return true;
    };
    (tryField(std::get<I>(fields), quint64(1) << I) || ...);
    return ok;
}

// Reads a freshly constructed record from its field table. Each key of the object is looked at once and
// dispatched to its field, which is cheaper than one lookup per field. A missing required field fails.
template <class R, class... Fields>
bool readRecord(const QJsonValue& v, R& out, const std::tuple<Fields...>& fields)
{
    if (!v.isObject())
        return false;
    const QJsonObject object = v.toObject();
    quint64 seen = 0;
    for (auto it = object.constBegin(), end = object.constEnd(); it != end; ++it) {
        if (!readKey(it, out, fields, seen, std::index_sequence_for<Fields...>{}))
            return false;
    }
    const quint64 required = requiredFields(fields);
    return (seen & required) == required;
}

template <class R, class... Fields>
std::optional<R> readRecord(const QJsonValue& v, const std::tuple<Fields...>& fields)
{
    // Read in place inside the result: moving a finished record out trips GCC's -O3 flow analysis
    // (maybe-uninitialized on optional members) and costs a copy of every field besides.
    std::optional<R> record(std::in_place);
    if (!readRecord(v, *record, fields))
        return std::nullopt;
    return record;
}

template <class R, class... Fields>
QJsonObject writeRecord(const R& record, const std::tuple<Fields...>& fields)
{
    QJsonObject object;
    std::apply([&](const auto&... field) { (writeField(object, field.key, record.*(field.member)), ...); },
               fields);
    return object;
}

// Any readable type: a record, a list or map of them, or a scalar.
template <class T> std::optional<T> fromJson(const QJsonValue& v)
{
    std::optional<T> value(std::in_place);
    if (!read(v, *value))
        return std::nullopt;
    return value;
}

template <class T> std::optional<QList<T>> listFromJson(const QJsonValue& v)
{
    return fromJson<QList<T>>(v);
}

// The top-level value of a JSON document; absent when the bytes are not a JSON object or array.
std::optional<QJsonValue> parse(const QByteArray& json);

} // namespace ZorvikJson

// Parses and strictly reads a REST answer or a file; a parse error fails like a read error.
template <class T> std::optional<T> zorvikDecode(const QByteArray& json)
{
    const std::optional<QJsonValue> value = ZorvikJson::parse(json);
    if (!value)
        return std::nullopt;
    return ZorvikJson::fromJson<T>(*value);
}
