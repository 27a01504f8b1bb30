// SPDX-License-Identifier: MIT
#pragma once

#include "Classes.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace vcl
{

/** Type-kind codes of published properties, numbered as the persistence library expects. */
enum TTypeKind : std::uint8_t {
    tkUnknown = 0,
    tkInteger = 1,
    tkChar = 2,
    tkEnumeration = 3,
    tkFloat = 4,
    tkString = 5,
    tkSet = 6,
    tkClass = 7,
    tkMethod = 8,
    tkWChar = 9,
    tkLString = 10,
    tkWString = 11,
    tkVariant = 12,
};

/** One published property: its name, kind, and accessors on an instance of the declaring class. */
struct TPropInfo
{
    QString Name;
    TTypeKind Kind = tkUnknown;
    std::function<int(TObject*)> GetOrd;
    std::function<void(TObject*, int)> SetOrd;
    std::function<QString(TObject*)> GetStr;
    std::function<void(TObject*, const QString&)> SetStr;
};

/** Case-blind lookup on a class and its ancestors; null when not published. */
const TPropInfo* GetPropInfo(TClass cls, const QString& name);
inline const TPropInfo* GetPropInfo(const TObject* obj, const QString& name)
{
    return GetPropInfo(obj->ClassType(), name);
}

/** Ordinal value as a 32-bit integer: Boolean 0/1, enumeration its position, set its bit mask. */
int GetOrdProp(TObject* obj, const TPropInfo* info);
void SetOrdProp(TObject* obj, const TPropInfo* info, int value);
QString GetStrProp(TObject* obj, const TPropInfo* info);
void SetStrProp(TObject* obj, const TPropInfo* info, const QString& value);

/** Helpers for registering properties on a class T. */
template<class T>
TPropInfo OrdProperty(const QString& name, TTypeKind kind, int (T::*get)() const, void (T::*set)(int))
{
    TPropInfo p;
    p.Name = name;
    p.Kind = kind;
    p.GetOrd = [get](TObject* o) { return (As<T>(o)->*get)(); };
    p.SetOrd = [set](TObject* o, int v) { (As<T>(o)->*set)(v); };
    return p;
}

template<class T>
TPropInfo StrProperty(const QString& name, QString (T::*get)() const, void (T::*set)(const QString&))
{
    TPropInfo p;
    p.Name = name;
    p.Kind = tkLString;
    p.GetStr = [get](TObject* o) { return (As<T>(o)->*get)(); };
    p.SetStr = [set](TObject* o, const QString& v) { (As<T>(o)->*set)(v); };
    return p;
}

/** A property of class kind (for example a form's Font): found by lookup, not ordinal nor string. */
inline TPropInfo ClassProperty(const QString& name)
{
    TPropInfo p;
    p.Name = name;
    p.Kind = tkClass;
    return p;
}

} // namespace vcl
