// SPDX-License-Identifier: MIT
#include "Classes.h"

#include "TypInfo.h"

#include <QDebug>

#include <algorithm>

namespace vcl
{

namespace
{
// Run-time support for a component model: class metadata with named properties, an ownership tree,
// and accessors that reach a property through its descriptor. Each TMetaClass links to its parent,
// so inheritance tests and property lookups climb that chain. An owner frees its components from
// the end of its list, and each one leaves the list through its own destructor, announcing
// opRemove on the way. Errors raised during such freeing go to one handler shared by the whole
// program, or to the log.
std::function<void()>& destructionErrorHandler()
{
    static std::function<void()> handler;
    return handler;
}

// Must be called from inside a catch block, because the bare throw needs a current exception. When
// the handler itself throws, that second error is dropped and the rethrow below logs the first
// one.
void reportDestructionError()
{
    if (destructionErrorHandler()) {
        try {
            destructionErrorHandler()();
            return;
        } catch (...) {
        }
    }
    try {
        throw;
    } catch (const std::exception& e) {
        qWarning("error while freeing a component: %s", e.what());
    } catch (...) {
        qWarning("unknown error while freeing a component");
    }
}
} // namespace

TMetaClass::TMetaClass(const char* name, TClass parent)
    : m_name(QString::fromLatin1(name))
    , m_parent(parent)
{
}

// Defined here because the header only forward-declares TPropInfo, and unique_ptr needs the
// complete type to delete it.
TMetaClass::~TMetaClass() = default;

bool TMetaClass::InheritsFrom(TClass other) const
{
    for (TClass c = this; c; c = c->m_parent) {
        if (c == other)
            return true;
    }
    return false;
}

void TMetaClass::AddProperty(TPropInfo info)
{
    // Each descriptor has its own allocation, so pointers handed out by FindProperty stay valid
    // when the vector grows.
    m_properties.push_back(std::make_unique<TPropInfo>(std::move(info)));
}

const TPropInfo* TMetaClass::FindProperty(const QString& name) const
{
    // The class itself is searched before its ancestors, so a redeclared property hides the
    // inherited one.
    for (TClass c = this; c; c = c->m_parent) {
        for (const auto& p : c->m_properties) {
            if (p->Name.compare(name, Qt::CaseInsensitive) == 0)
                return p.get();
        }
    }
    return nullptr;
}

TClass TObject::StaticClass()
{
    static TMetaClass meta("TObject", nullptr);
    return &meta;
}

TClass TObject::ClassType() const
{
    return StaticClass();
}

QString TObject::ClassName() const
{
    return ClassType()->ClassName();
}

void TObject::Free()
{
    try {
        BeforeDestruction();
    } catch (...) {
        delete this;
        throw;
    }
    delete this;
}

VCL_DEFINE_CLASS(TPersistent, TObject, NoProperties)
VCL_DEFINE_CLASS(TComponent, TPersistent, NoProperties)

TComponent::TComponent(TComponent* owner)
{
    if (owner) {
        if (owner->IsLoading())
            m_state |= csLoading;
        // Only the TComponent part exists at this point, so a Notification override that receives
        // opInsert cannot yet cast the newcomer to its derived class.
        owner->InsertComponent(this);
    }
}

TComponent::~TComponent()
{
    m_state |= csDestroying;
    // Whatever BeforeDestruction did not free (a plain delete) goes here, quietly.
    while (!m_components.empty()) {
        TComponent* last = m_components.back();
        try {
            last->Free();
        } catch (...) {
            reportDestructionError();
        }
        // Free removed it from the list through its destructor.
        if (!m_components.empty() && m_components.back() == last)
            m_components.pop_back();
    }
    notifyRemoval();
    if (m_owner) {
        try {
            m_owner->RemoveComponent(this);
        } catch (...) {
            reportDestructionError();
        }
    }
}

void TComponent::notifyRemoval()
{
    // Copy: a subscriber's Notification may unsubscribe.
    const auto subscribers = m_freeNotifies;
    m_freeNotifies.clear();
    // Links run both ways, so the back link is erased before the call and no subscriber keeps a
    // pointer to this object in its list.
    for (TComponent* c : subscribers) {
        auto& theirs = c->m_freeNotifies;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        try {
            c->Notification(this, TOperation::opRemove);
        } catch (...) {
            reportDestructionError();
        }
    }
}

TComponent* TComponent::FindComponent(const QString& name) const
{
    for (TComponent* c : m_components) {
        if (c->Name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return nullptr;
}

void TComponent::BeginLoading()
{
    m_state |= csLoading;
    for (TComponent* c : m_components)
        c->BeginLoading();
}

void TComponent::Loaded()
{
    // Clears this component only, whereas BeginLoading marks the whole subtree.
    m_state &= ~csLoading;
}

void TComponent::Notification(TComponent* component, TOperation operation)
{
    if (operation == TOperation::opRemove && component) {
        m_freeNotifies.erase(std::remove(m_freeNotifies.begin(), m_freeNotifies.end(), component),
                             m_freeNotifies.end());
    }
    for (int i = ComponentCount() - 1; i >= 0; --i) {
        // A handler may shrink the list during the loop, so the index is checked again.
        if (i < ComponentCount())
            Components(i)->Notification(component, operation);
    }
}

void TComponent::FreeNotification(TComponent* component)
{
    if (!component || component == this)
        return;
    if (std::find(m_freeNotifies.begin(), m_freeNotifies.end(), component) == m_freeNotifies.end())
        m_freeNotifies.push_back(component);
    // Recorded on both sides: whichever component goes first tells the other and removes itself
    // from its list.
    auto& theirs = component->m_freeNotifies;
    if (std::find(theirs.begin(), theirs.end(), this) == theirs.end())
        theirs.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component)
{
    if (!component)
        return;
    m_freeNotifies.erase(std::remove(m_freeNotifies.begin(), m_freeNotifies.end(), component), m_freeNotifies.end());
    auto& theirs = component->m_freeNotifies;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

void TComponent::InsertComponent(TComponent* component)
{
    // Inserting again under the same owner moves the component to the end of the list, with
    // opRemove sent before opInsert.
    if (component->m_owner)
        component->m_owner->RemoveComponent(component);
    m_components.push_back(component);
    component->m_owner = this;
    Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component)
{
    auto it = std::find(m_components.begin(), m_components.end(), component);
    if (it == m_components.end())
        return;
    // Tell the siblings first, while the component is still in the list, as the owner's fan-out expects.
    Notification(component, TOperation::opRemove);
    // Searched again because handlers may have changed the list, which would invalidate the
    // earlier iterator.
    it = std::find(m_components.begin(), m_components.end(), component);
    if (it != m_components.end())
        m_components.erase(it);
    component->m_owner = nullptr;
}

void TComponent::BeforeDestruction()
{
    m_state |= csDestroying;
    DestroyComponents();
}

void TComponent::DestroyComponents()
{
    while (!m_components.empty()) {
        TComponent* last = m_components.back();
        try {
            last->Free();
        } catch (...) {
            reportDestructionError();
        }
        // If a Notification raised in RemoveComponent, the freed component is still listed;
        // dropping it here prevents a second Free and an endless loop.
        if (!m_components.empty() && m_components.back() == last)
            m_components.pop_back();
    }
}

void TComponent::SetDestructionErrorHandler(std::function<void()> handler)
{
    destructionErrorHandler() = std::move(handler);
}

const TPropInfo* GetPropInfo(TClass cls, const QString& name)
{
    return cls ? cls->FindProperty(name) : nullptr;
}

int GetOrdProp(TObject* obj, const TPropInfo* info)
{
    // An unknown name ends here too, since GetPropInfo returns null for it.
    if (!info || !info->GetOrd)
        throw EInvalidCast();
    return info->GetOrd(obj);
}

void SetOrdProp(TObject* obj, const TPropInfo* info, int value)
{
    // A property without a setter is refused, not silently ignored.
    if (!info || !info->SetOrd)
        throw EInvalidCast();
    info->SetOrd(obj, value);
}

QString GetStrProp(TObject* obj, const TPropInfo* info)
{
    if (!info || !info->GetStr)
        throw EInvalidCast();
    return info->GetStr(obj);
}

void SetStrProp(TObject* obj, const TPropInfo* info, const QString& value)
{
    if (!info || !info->SetStr)
        throw EInvalidCast();
    info->SetStr(obj, value);
}

} // namespace vcl
