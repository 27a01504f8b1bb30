// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "platform/TypInfo.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

/** The error of the persistence library; carries one of IniErrorMessages or a detail text. */
class EIniError : public vcl::Exception
{
public:
    using vcl::Exception::Exception;
};

/** The library's messages, addressed by number; some are kept only so the numbers stay fixed. */
inline constexpr std::array<const char*, 13> IniErrorMessages = {
    "Problem with IniManager",
    "Internal Assertion failed: %s",
    "Cannot change active TKVIniSource component",
    "TKVIniPrefSource Component is not active",
    "No assigned TIniPrefSource",
    "Incorrect IniPrefSource property found",
    "TKVIniProperty method not overridden",
    "Cannot convert string to Boolean",
    "This kind of component not handled by this TKVIniComponent",
    "Requested Property not found by TKVIniSimpleProperty",
    "Property type not handled by TKVIniSimpleProperty",
    "No assigned TKVIniComponent",
    "No assigned TComponent",
};

/** Raised where a persistence component or property is used without the form source it reads and
 *  writes through (it was never linked, or was unlinked). */
inline constexpr const char* NoFormSourceMessage = "No assigned TKVIniFormSource";

/** Raises EIniError with message `messageNo` when `condition` is false. */
void IniAssert(bool condition, int messageNo);
/** The same, with the message's %s/%d directives filled from `args`. */
void IniAssertFmt(bool condition, int messageNo, std::initializer_list<vcl::FormatArg> args);

/** How a persisted property's value is handled. */
enum TIniPropKind : std::uint8_t {
    ipkNone = 0,
    ipkOrdinal = 1,
    ipkString = 2,
    ipkFont = 3,
};

/** Returns the font of a target component. */
using TGetFontEvent = std::function<vcl::TFont*(vcl::TComponent* target)>;

class TKVIniComponent;
class TKVIniFormSource;

// ---------------------------------------------------------------------------------------------
/** A store of typed values by section and key, opened on demand. Concrete sources override the
 *  store operations; here they raise the abstract-method error. */
class TKVIniPrefSource : public vcl::TComponent
{
    VCL_DECLARE_CLASS()

public:
    explicit TKVIniPrefSource(vcl::TComponent* owner);
    ~TKVIniPrefSource() override;

    bool Active() const { return FActive; }
    /** While the window is being read the value is only recorded; Loaded applies a recorded true. */
    void SetActive(bool value);
    bool AutoActive() const { return FAutoActive; }
    void SetAutoActive(bool value) { FAutoActive = value; }

    /** Brackets a batch of operations: opens the store if need be and keeps it open until FinishIni. */
    void StartIni();
    /** Ends the batch and restores the Active state StartIni found. */
    void FinishIni();

    void Loaded() override;

    /** Opens by demand when AutoActive; raises "not active" when the source stays inactive. */
    virtual void CheckActive();
    virtual void OpenIni();
    virtual void CloseIni();
    virtual void WriteBool(const QString& section, const QString& key, bool value);
    virtual bool ReadBool(const QString& section, const QString& key, bool defaultValue);
    virtual void WriteInteger(const QString& section, const QString& key, int value);
    virtual int ReadInteger(const QString& section, const QString& key, int defaultValue);
    virtual void WriteString(const QString& section, const QString& key, const QString& value);
    virtual QString ReadString(const QString& section, const QString& key, const QString& defaultValue);

protected:
    bool FActive = true;
    bool FAutoActive = false;

public:
    vcl::TNotifyEvent OnStartIni;
    vcl::TNotifyEvent OnFinishIni;

protected:
    bool FDeferredActive = false;
    bool FSavedActive = false;
};

// ---------------------------------------------------------------------------------------------
/** A window's hub: runs the load and save passes over its linked persistence components and
 *  forwards application reads and writes to its preference source. */
class TKVIniFormSource : public vcl::TComponent
{
    VCL_DECLARE_CLASS()

public:
    explicit TKVIniFormSource(vcl::TComponent* owner);
    /** Forgets any component still linked (without raising); the checks ran in BeforeDestruction. */
    ~TKVIniFormSource() override;

    bool AutoLink() const { return FAutoLink; }
    /** Switching on links every unlinked persistence component of the owner; off unlinks nothing. */
    void SetAutoLink(bool value);
    TKVIniPrefSource* PrefSource() const { return FPrefSource; }
    void SetPrefSource(TKVIniPrefSource* value);

    void Load();
    void Save();

    void WriteBool(const QString& section, const QString& key, bool value);
    bool ReadBool(const QString& section, const QString& key, bool defaultValue);
    void WriteInteger(const QString& section, const QString& key, int value);
    int ReadInteger(const QString& section, const QString& key, int defaultValue);
    void WriteString(const QString& section, const QString& key, const QString& value);
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue);

    /** Called by TKVIniComponent::SetIniSource only. */
    void LinkComponent(TKVIniComponent* component);
    void UnlinkComponent(TKVIniComponent* component);
    int LinkedCount() const { return static_cast<int>(FComponents.size()); }
    TKVIniComponent* Linked(int index) const { return FComponents.at(static_cast<std::size_t>(index)); }

    /** Unlinks every component, raising message 1 when the list and the links disagree. */
    void BeforeDestruction() override;
    /** Ignores removals; only a preference source that is being freed is forgotten. */
    void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

private:
    bool FAutoLink = false;
    TKVIniPrefSource* FPrefSource = nullptr;

public:
    vcl::TAuthoriseEvent CheckLoad;
    vcl::TNotifyEvent BeforeLoad;
    vcl::TNotifyEvent AfterLoad;
    vcl::TAuthoriseEvent CheckSave;
    vcl::TNotifyEvent BeforeSave;
    vcl::TNotifyEvent AfterSave;

private:
    enum class Pass { Load, Save };
    void runPass(Pass pass);
    TKVIniPrefSource* checkedPrefSource() const;

    std::vector<TKVIniComponent*> FComponents;
};

// ---------------------------------------------------------------------------------------------
/** One persisted property of a persistence component's target: its key and its section. */
class TKVIniProperty : public vcl::TPersistent
{
    VCL_DECLARE_CLASS()

public:
    explicit TKVIniProperty(TKVIniComponent* iniComponent);
    ~TKVIniProperty() override;

    bool ParentSection() const { return FParentSection; }
    void SetParentSection(bool value) { FParentSection = value; }
    /** Empty while the component's section is used. */
    QString GetSection() const;
    /** A non-empty name switches ParentSection off, an empty one on. */
    void SetSection(const QString& value);
    QString Identifier() const { return FIdentifier; }
    void SetIdentifier(const QString& value) { FIdentifier = value; }

    /** The section every store and recall uses. */
    QString EffectiveSection() const;
    TIniPropKind Kind() const { return FKind; }
    QString PropName() const { return FPropName; }
    TKVIniComponent* IniComponent() const { return FIniComponent; }

    virtual QString GetValueText();
    virtual void SetValueText(const QString& text);
    /** Reads the value from the store into the target. */
    virtual void Recall();
    /** Writes the target's value to the store. */
    virtual void Store();

protected:
    /** The form source of the owning component; raises when there is none to go through. */
    TKVIniFormSource* formSource() const;

    bool FParentSection = true;
    QString FSection;
    QString FIdentifier;
    bool FStorePref = true;
    bool FRecallPref = true;
    TIniPropKind FKind = ipkNone;
    QString FPropName;
    TKVIniComponent* FIniComponent = nullptr;
};

/** A published property of ordinal or string kind, found by name on the handled class. */
class TKVIniSimpleProperty : public TKVIniProperty
{
    VCL_DECLARE_CLASS()

public:
    /** Raises message 9 when the handled class does not publish `propName`, 10 for an unhandled kind. */
    TKVIniSimpleProperty(TKVIniComponent* iniComponent, const QString& propName);

    bool StorePref() const { return FStorePref; }
    void SetStorePref(bool value) { FStorePref = value; }
    bool RecallPref() const { return FRecallPref; }
    void SetRecallPref(bool value) { FRecallPref = value; }
    const vcl::TPropInfo* PropInfo() const { return FPropInfo; }

    QString GetValueText() override;
    void SetValueText(const QString& text) override;
    void Recall() override;
    void Store() override;

    /** The value kind a published property of type kind `kind` is handled as. */
    static TIniPropKind KindOf(vcl::TTypeKind kind);

private:
    vcl::TComponent* checkedTarget() const;

    const vcl::TPropInfo* FPropInfo = nullptr;
};

/** A font: name, size and the four style flags, under keys made of Identifier and a suffix. */
class TKVIniFontProperty : public TKVIniProperty
{
    VCL_DECLARE_CLASS()

public:
    TKVIniFontProperty(TKVIniComponent* iniComponent, TGetFontEvent getFont, const QString& propName);

    QString GetValueText() override;
    void SetValueText(const QString& text) override;
    void Recall() override;
    void Store() override;

private:
    vcl::TFont* targetFont() const;

    TGetFontEvent FGetFont;

public:
    bool StoreFont = true;
    bool StoreSize = true;
    bool StoreStyle = true;
    bool RecallFont = true;
    bool RecallSize = true;
    bool RecallStyle = true;
};

// ---------------------------------------------------------------------------------------------
/** Persists a list of properties of one target component (or, form-wide, of every handled
 *  component of its owner) through the form source it is linked to. */
class TKVIniComponent : public vcl::TComponent
{
    VCL_DECLARE_CLASS()

public:
    /** Links itself to the last AutoLink form source among the owner's components. */
    explicit TKVIniComponent(vcl::TComponent* owner);
    /** Frees its properties and unlinks from its form source. */
    ~TKVIniComponent() override;

    QString IniSection() const { return FIniSection; }
    void SetIniSection(const QString& value) { FIniSection = value; }
    TKVIniFormSource* IniSource() const { return FIniSource; }
    void SetIniSource(TKVIniFormSource* value);
    bool FormWide() const { return FFormWide; }
    /** Switching on clears the target. */
    void SetFormWide(bool value);
    vcl::TComponent* Target() const { return FTarget; }
    /** Ignored for an unhandled class and in form-wide mode. */
    void SetTarget(vcl::TComponent* component);
    vcl::TClass ComponentClass() const { return FComponentClass; }

    /** True for a component of the handled class or one derived from it. */
    virtual bool HandlesComponent(vcl::TComponent* component);
    virtual void LoadPrefs();
    virtual void SavePrefs();

    /** One load or save of the current target, with the check and notification events. */
    void LoadTarget();
    void SaveTarget();

    TKVIniSimpleProperty* AddSimpleProperty(const QString& propName, bool storePref, bool recallPref);
    TKVIniFontProperty* AddFontProperty(const QString& propName, TGetFontEvent getFont);
    int PropertyCount() const { return static_cast<int>(FProperties.size()); }
    TKVIniProperty* Properties(int index) const { return FProperties.at(static_cast<std::size_t>(index)).get(); }

    /** The removal of the linked form source unlinks; a target that is being freed is forgotten. */
    void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

protected:
    QString FIniSection;
    TKVIniFormSource* FIniSource = nullptr;
    vcl::TComponent* FTarget = nullptr;
    vcl::TClass FComponentClass = nullptr;
    bool FFormWide = false;

public:
    vcl::TAuthoriseEvent CheckLoad;
    vcl::TNotifyEvent BeforeLoad;
    vcl::TNotifyEvent AfterLoad;
    vcl::TAuthoriseEvent CheckSave;
    vcl::TNotifyEvent BeforeSave;
    vcl::TNotifyEvent AfterSave;

private:
    friend class TKVIniFormSource;
    enum class Pass { Load, Save };
    void forEachTarget(Pass pass);
    void runTarget(Pass pass);
    void watchTarget(vcl::TComponent* component);

    std::vector<std::unique_ptr<TKVIniProperty>> FProperties;
};
