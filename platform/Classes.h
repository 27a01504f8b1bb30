// SPDX-License-Identifier: MIT
#pragma once

#include "SysUtils.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vcl
{

class TObject;
class TMetaClass;
struct TPropInfo;

/** A class reference. */
using TClass = const TMetaClass*;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TAuthoriseEvent = std::function<void(TObject* Sender, bool& isOK)>;

/** Class metadata: a name, a parent, and the published properties the class itself declares. */
class TMetaClass
{
public:
    TMetaClass(const char* name, TClass parent);
    TMetaClass(const TMetaClass&) = delete;
    TMetaClass& operator=(const TMetaClass&) = delete;
    ~TMetaClass();

    QString ClassName() const { return m_name; }
    TClass ClassParent() const { return m_parent; }
    /** True for this class and every class that derives from it. */
    bool InheritsFrom(TClass other) const;

    void AddProperty(TPropInfo info);
    /** Case-blind lookup of a published property, searching the ancestors too. */
    const TPropInfo* FindProperty(const QString& name) const;

private:
    QString m_name;
    TClass m_parent;
    std::vector<std::unique_ptr<TPropInfo>> m_properties;
};

/** Declares the class reference of a class of the component model. */
#define VCL_DECLARE_CLASS()                                                                                            \
public:                                                                                                                \
    static ::vcl::TClass StaticClass();                                                                                \
    ::vcl::TClass ClassType() const override;                                                                          \
                                                                                                                       \
private:

/** Defines it; register published properties in `init`, a function taking TMetaClass&. */
#define VCL_DEFINE_CLASS(Class, Parent, init)                                                                          \
    ::vcl::TClass Class::StaticClass()                                                                                 \
    {                                                                                                                  \
        static ::vcl::TMetaClass meta(#Class, Parent::StaticClass());                                                  \
        static const bool registered = (init(meta), true);                                                             \
        (void)registered;                                                                                              \
        return &meta;                                                                                                  \
    }                                                                                                                  \
    ::vcl::TClass Class::ClassType() const                                                                             \
    {                                                                                                                  \
        return StaticClass();                                                                                          \
    }

inline void NoProperties(TMetaClass&) {}

class TObject
{
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    static TClass StaticClass();
    virtual TClass ClassType() const;
    QString ClassName() const;
    bool InheritsFrom(TClass cls) const { return ClassType()->InheritsFrom(cls); }

    /** The first phase of destruction: checks that may raise run here, never in a destructor. */
    virtual void BeforeDestruction() {}
    /** Two-phase destruction: BeforeDestruction, then delete. The object is deleted even when the
     *  first phase raises; the error then travels on to the caller. */
    void Free();
};

/** Checked cast: raises EInvalidCast ("Invalid class typecast") when obj is no T. Null stays null. */
template<class T> T* As(TObject* obj)
{
    if (!obj)
        return nullptr;
    if (auto* t = dynamic_cast<T*>(obj))
        return t;
    throw EInvalidCast();
}

class TPersistent : public TObject
{
    VCL_DECLARE_CLASS()
};

enum class TOperation { opInsert, opRemove };

enum TComponentStateFlag : std::uint8_t {
    csLoading = 1,
    csDestroying = 2,
};

class TComponent : public TPersistent
{
    VCL_DECLARE_CLASS()

public:
    /** Enters the new component in its owner's list; it starts loading when its owner is loading. */
    explicit TComponent(TComponent* owner);
    /** Frees what is still owned (last first), leaves the owner and tells the free-notification
     *  subscribers. Never throws. */
    ~TComponent() override;

    TComponent* Owner() const { return m_owner; }
    int ComponentCount() const { return static_cast<int>(m_components.size()); }
    TComponent* Components(int index) const { return m_components.at(index); }
    /** The owned component of that name (letter case ignored), or null. */
    TComponent* FindComponent(const QString& name) const;

    QString Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }

    std::uint8_t ComponentState() const { return m_state; }
    bool IsLoading() const { return m_state & csLoading; }
    bool IsDestroying() const { return m_state & csDestroying; }
    /** Marks this component and everything it owns as being read from a form description. */
    void BeginLoading();

    /** Called once the whole window has been read; clears the loading state. */
    virtual void Loaded();
    /** Told of components inserted into or removed from the owner, and of the removal of components
     *  this one asked to be told about. The default forwards to the owned components. */
    virtual void Notification(TComponent* component, TOperation operation);

    /** Asks to be told (Notification, opRemove) when `component`, which may belong to another owner,
     *  goes away. */
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    /** Marks destroying, then frees the owned components last to first. A child's failing check is
     *  reported (see SetDestructionErrorHandler) and the others are freed all the same. */
    void BeforeDestruction() override;
    void DestroyComponents();

    /** Where errors raised while owned components are freed go; the application shows them. */
    static void SetDestructionErrorHandler(std::function<void()> handler);

private:
    void notifyRemoval();

    TComponent* m_owner = nullptr;
    std::vector<TComponent*> m_components;
    std::vector<TComponent*> m_freeNotifies;
    QString m_name;
    std::uint8_t m_state = 0;
};

} // namespace vcl
