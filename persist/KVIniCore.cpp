// SPDX-License-Identifier: MIT
#include "KVIniCore.h"

#include <algorithm>

using namespace vcl;

namespace
{

// Moves component properties between a window and a preference store, in load and save passes. A
// form source runs a pass: it brackets the work with StartIni and FinishIni on its preference
// source and has its linked components go through their targets. A component recalls or stores its
// property objects in turn, and these read and write back through the form source to the
// preference source. The link between component and form source is held on both sides, in
// FIniSource and FComponents, and SetIniSource keeps the two in step. A preference source must be
// assigned before Load or Save, or the pass raises.
enum IniMessage : int {
    // The values are indexes into IniErrorMessages, so moving an entry there changes what is
    // raised here: 3 picks "TKVIniPrefSource Component is not active".
    imProblem = 0,
    imAssertion = 1,
    imNotActive = 3,
    imNoPrefSource = 4,
    imPropertyNotFound = 9,
    imTypeNotHandled = 10,
    imNoIniComponent = 11,
    imNoTarget = 12,
};

QString messageText(int messageNo)
{
    // An unknown number still raises, with the general message rather than out of bounds.
    if (messageNo < 0 || messageNo >= static_cast<int>(IniErrorMessages.size()))
        messageNo = imProblem;
    // Only 0 to 12 reach this point as given; 13, for example, has become 0 by now.
    return QString::fromLatin1(IniErrorMessages[static_cast<std::size_t>(messageNo)]);
}

// Being noreturn lets the value-returning operations below end in this call without a return
// statement.
[[noreturn]] void raiseAbstract()
{
    throw EAbstractError(QStringLiteral("Abstract Error"));
}

// Publishes a bool as an ordinal through its getter and setter. Reading gives 1 or 0, and writing
// takes any non-zero number as true. KindOf maps tkEnumeration to ipkOrdinal, so a property
// published this way can be persisted as an integer.
template<class T> TPropInfo boolProperty(const QString& name, bool (T::*get)() const, void (T::*set)(bool))
{
    TPropInfo p;
    p.Name = name;
    p.Kind = tkEnumeration;
    p.GetOrd = [get](TObject* o) { return (As<T>(o)->*get)() ? 1 : 0; };
    p.SetOrd = [set](TObject* o, int v) { (As<T>(o)->*set)(v != 0); };
    return p;
}

// The counterpart of boolProperty for a plain public field: the value is assigned directly, so no
// setter runs and nothing else reacts to the change.
template<class T> TPropInfo boolField(const QString& name, bool T::*field)
{
    TPropInfo p;
    p.Name = name;
    p.Kind = tkEnumeration;
    p.GetOrd = [field](TObject* o) { return (As<T>(o)->*field) ? 1 : 0; };
    p.SetOrd = [field](TObject* o, int v) { As<T>(o)->*field = v != 0; };
    return p;
}

// Publishes just a name and a kind, with no accessors. KindOf maps tkMethod to ipkNone, so a
// TKVIniSimpleProperty naming an event raises message 10.
TPropInfo eventProperty(const QString& name)
{
    TPropInfo p;
    p.Name = name;
    p.Kind = tkMethod;
    return p;
}

void addEvents(TMetaClass& meta, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        meta.AddProperty(eventProperty(QString::fromLatin1(name)));
}

void registerPrefSource(TMetaClass& meta)
{
    // Written through SetActive rather than into the field, so a value set while loading is
    // deferred until Loaded.
    meta.AddProperty(boolProperty<TKVIniPrefSource>(QStringLiteral("Active"), &TKVIniPrefSource::Active,
                                                    &TKVIniPrefSource::SetActive));
    meta.AddProperty(boolProperty<TKVIniPrefSource>(QStringLiteral("AutoActive"), &TKVIniPrefSource::AutoActive,
                                                    &TKVIniPrefSource::SetAutoActive));
    addEvents(meta, {"OnStartIni", "OnFinishIni"});
}

void registerFormSource(TMetaClass& meta)
{
    meta.AddProperty(boolProperty<TKVIniFormSource>(QStringLiteral("AutoLink"), &TKVIniFormSource::AutoLink,
                                                    &TKVIniFormSource::SetAutoLink));
    meta.AddProperty(ClassProperty(QStringLiteral("PrefSource")));
    addEvents(meta, {"CheckLoad", "BeforeLoad", "AfterLoad", "CheckSave", "BeforeSave", "AfterSave"});
}

void registerProperty(TMetaClass& meta)
{
    meta.AddProperty(boolProperty<TKVIniProperty>(QStringLiteral("ParentSection"), &TKVIniProperty::ParentSection,
                                                  &TKVIniProperty::SetParentSection));
    meta.AddProperty(StrProperty<TKVIniProperty>(QStringLiteral("Section"), &TKVIniProperty::GetSection,
                                                 &TKVIniProperty::SetSection));
    meta.AddProperty(StrProperty<TKVIniProperty>(QStringLiteral("Identifier"), &TKVIniProperty::Identifier,
                                                 &TKVIniProperty::SetIdentifier));
}

void registerSimpleProperty(TMetaClass& meta)
{
    meta.AddProperty(boolProperty<TKVIniSimpleProperty>(QStringLiteral("StorePref"), &TKVIniSimpleProperty::StorePref,
                                                        &TKVIniSimpleProperty::SetStorePref));
    meta.AddProperty(boolProperty<TKVIniSimpleProperty>(
        QStringLiteral("RecallPref"), &TKVIniSimpleProperty::RecallPref, &TKVIniSimpleProperty::SetRecallPref));
}

void registerFontProperty(TMetaClass& meta)
{
    using F = TKVIniFontProperty;
    // The six switches are independent: a font's size can be stored without its name, or recalled
    // without being stored.
    meta.AddProperty(boolField<F>(QStringLiteral("StoreFont"), &F::StoreFont));
    meta.AddProperty(boolField<F>(QStringLiteral("StoreSize"), &F::StoreSize));
    meta.AddProperty(boolField<F>(QStringLiteral("StoreStyle"), &F::StoreStyle));
    meta.AddProperty(boolField<F>(QStringLiteral("RecallFont"), &F::RecallFont));
    meta.AddProperty(boolField<F>(QStringLiteral("RecallSize"), &F::RecallSize));
    meta.AddProperty(boolField<F>(QStringLiteral("RecallStyle"), &F::RecallStyle));
}

} // namespace

// Throws the message text as it stands. A message with a directive, such as number 1 with its %s,
// belongs to IniAssertFmt.
void IniAssert(bool condition, int messageNo)
{
    if (!condition)
        throw EIniError(messageText(messageNo));
}

// The caller builds `args` before the condition is tested, so the detail text is put together on
// success too.
void IniAssertFmt(bool condition, int messageNo, std::initializer_list<FormatArg> args)
{
    if (!condition)
        throw EIniError(Format(messageText(messageNo), args));
}

// ---------------------------------------------------------------------------------------------
VCL_DEFINE_CLASS(TKVIniPrefSource, TComponent, registerPrefSource)

TKVIniPrefSource::TKVIniPrefSource(TComponent* owner)
    : TComponent(owner)
{
}

TKVIniPrefSource::~TKVIniPrefSource()
{
    // CloseIni is not called here: by now a virtual call would reach this class's own version,
    // which raises. A concrete source has to close its store in its own teardown.
    OnStartIni = nullptr;
    OnFinishIni = nullptr;
}

void TKVIniPrefSource::SetActive(bool value)
{
    // The latest value set during loading wins, and FActive stays untouched until Loaded.
    if (IsLoading()) {
        FDeferredActive = value;
        return;
    }
    // Repeating the current state must do nothing, because CheckActive and FinishIni call this
    // without first testing whether a change is needed.
    if (value == FActive)
        return;
    // The field changes first, so an open or close that raises leaves the new state.
    FActive = value;
    if (value)
        OpenIni();
    else
        CloseIni();
}

void TKVIniPrefSource::Loaded()
{
    TComponent::Loaded();
    // A recorded false is not applied: the source stays active as constructed.
    if (FDeferredActive)
        SetActive(true);
}

// An active source passes true and nothing changes; an inactive one with AutoActive is opened; an
// inactive one without it passes false, stays as it is and raises message 3. During loading
// SetActive merely records, so an inactive source raises then too.
void TKVIniPrefSource::CheckActive()
{
    SetActive(FActive || FAutoActive);
    IniAssert(FActive, imNotActive);
}

void TKVIniPrefSource::StartIni()
{
    // Taken before CheckActive, which may switch the source on. An inactive AutoActive source
    // saves false here, is opened, and is closed again by FinishIni. There is one field for this
    // state, so brackets must not be nested: an inner StartIni would overwrite the outer one's
    // value.
    FSavedActive = FActive;
    CheckActive();
    if (OnStartIni)
        OnStartIni(this);
}

void TKVIniPrefSource::FinishIni()
{
    // The handler runs before the state is restored, so it still finds the source active.
    if (OnFinishIni)
        OnFinishIni(this);
    SetActive(FSavedActive);
}

void TKVIniPrefSource::OpenIni()
{
    // The class can be created without overriding the store operations; the error comes when one
    // is called. SetActive has already changed FActive by the time this raises.
    raiseAbstract();
}

void TKVIniPrefSource::CloseIni()
{
    raiseAbstract();
}

void TKVIniPrefSource::WriteBool(const QString&, const QString&, bool)
{
    raiseAbstract();
}

bool TKVIniPrefSource::ReadBool(const QString&, const QString&, bool)
{
    raiseAbstract();
}

void TKVIniPrefSource::WriteInteger(const QString&, const QString&, int)
{
    raiseAbstract();
}

int TKVIniPrefSource::ReadInteger(const QString&, const QString&, int)
{
    raiseAbstract();
}

void TKVIniPrefSource::WriteString(const QString&, const QString&, const QString&)
{
    raiseAbstract();
}

QString TKVIniPrefSource::ReadString(const QString&, const QString&, const QString&)
{
    raiseAbstract();
}

// ---------------------------------------------------------------------------------------------
VCL_DEFINE_CLASS(TKVIniFormSource, TComponent, registerFormSource)

TKVIniFormSource::TKVIniFormSource(TComponent* owner)
    : TComponent(owner)
{
}

TKVIniFormSource::~TKVIniFormSource()
{
    // Normally empty by now. After a failed check, or a plain delete, leave no component pointing here.
    for (TKVIniComponent* component : FComponents) {
        // A component that points to another source keeps that link. The field is cleared directly
        // because SetIniSource would call UnlinkComponent and erase from the list this loop is
        // walking.
        if (component->FIniSource == this)
            component->FIniSource = nullptr;
    }
    FComponents.clear();
    CheckLoad = nullptr;
    BeforeLoad = nullptr;
    AfterLoad = nullptr;
    CheckSave = nullptr;
    BeforeSave = nullptr;
    AfterSave = nullptr;
}

void TKVIniFormSource::BeforeDestruction()
{
    // Runs from the end because SetIniSource(nullptr) calls back into UnlinkComponent, which
    // erases the entry; the lower positions stay valid.
    for (int i = LinkedCount() - 1; i >= 0; --i) {
        // Guards the index below in case the list has lost more than the one entry since the last
        // round.
        if (i >= LinkedCount())
            continue;
        TKVIniComponent* component = FComponents[static_cast<std::size_t>(i)];
        const QString detail =
            QStringLiteral("Linked IniComponent ") + component->Name() + QStringLiteral(" incorrectly linked");
        // Checked before unlinking: a component that points elsewhere would unlink from that other
        // source and leave its entry here.
        IniAssertFmt(component->IniSource() == this, imAssertion, {detail});
        component->SetIniSource(nullptr);
    }
    IniAssertFmt(FComponents.empty(), imAssertion,
                 {QStringLiteral("Linked IniComponent did not respond to Removal message")});
    TComponent::BeforeDestruction();
}

void TKVIniFormSource::Notification(TComponent* component, TOperation operation)
{
    // A preference source on another window may go first; forgetting it turns a later pass into
    // "No assigned TIniPrefSource" instead of a call into freed memory.
    if (operation == TOperation::opRemove && component && component == FPrefSource && component->IsDestroying())
        FPrefSource = nullptr;
}

// Covers the components that already exist; one created later looks for an AutoLink source in its
// own constructor. Without an owner just the flag changes.
void TKVIniFormSource::SetAutoLink(bool value)
{
    if (value == FAutoLink)
        return;
    FAutoLink = value;
    if (!value || !Owner())
        return;
    TComponent* owner = Owner();
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        auto* component = dynamic_cast<TKVIniComponent*>(owner->Components(i));
        // A component with a form source keeps it, so switching this on does not take components
        // from another source.
        if (component && !component->IniSource())
            component->SetIniSource(this);
    }
}

void TKVIniFormSource::SetPrefSource(TKVIniPrefSource* value)
{
    if (value == FPrefSource)
        return;
    // The old source is released before the new one is watched. The pointer does not own its
    // source, and the notice requested here is what lets Notification clear it when the source is
    // freed. Null is accepted, but later passes and reads then raise message 4.
    if (FPrefSource)
        RemoveFreeNotification(FPrefSource);
    FPrefSource = value;
    if (FPrefSource)
        FreeNotification(FPrefSource);
}

TKVIniPrefSource* TKVIniFormSource::checkedPrefSource() const
{
    IniAssert(FPrefSource != nullptr, imNoPrefSource);
    return FPrefSource;
}

void TKVIniFormSource::runPass(Pass pass)
{
    // Fetched before any event, so a missing source raises with no handler run. The local copy
    // makes StartIni and FinishIni act on the same source even if a handler assigns another one in
    // between.
    TKVIniPrefSource* prefSource = checkedPrefSource();
    const bool load = pass == Pass::Load;
    // With no handler the pass goes ahead; a handler vetoes it by setting this to false. The veto
    // comes before StartIni, so the preference source is left as it was.
    bool isOK = true;
    const TAuthoriseEvent& check = load ? CheckLoad : CheckSave;
    if (check)
        check(this, isOK);
    if (!isOK)
        return;
    if (const TNotifyEvent& before = load ? BeforeLoad : BeforeSave)
        before(this);
    prefSource->StartIni();
    // By position over the length taken at the start; a list that shrinks midway ends the loop.
    const int count = LinkedCount();
    // A component linked during the pass waits for the next one: with 3 at the start and a fourth
    // added midway, the loop still stops after index 2.
    for (int i = 0; i < count && i < LinkedCount(); ++i) {
        TKVIniComponent* component = FComponents[static_cast<std::size_t>(i)];
        if (load)
            component->LoadPrefs();
        else
            component->SavePrefs();
    }
    // The state is restored before the After event, so a handler there may find the source
    // inactive again, while the Before event ran ahead of StartIni.
    prefSource->FinishIni();
    if (const TNotifyEvent& after = load ? AfterLoad : AfterSave)
        after(this);
}

void TKVIniFormSource::Load()
{
    runPass(Pass::Load);
}

void TKVIniFormSource::Save()
{
    runPass(Pass::Save);
}

// These forwarders serve application code and the property objects alike. They add no StartIni
// bracket, so outside a pass it is up to the source's own operation to deal with an inactive
// store.
void TKVIniFormSource::WriteBool(const QString& section, const QString& key, bool value)
{
    checkedPrefSource()->WriteBool(section, key, value);
}

bool TKVIniFormSource::ReadBool(const QString& section, const QString& key, bool defaultValue)
{
    return checkedPrefSource()->ReadBool(section, key, defaultValue);
}

void TKVIniFormSource::WriteInteger(const QString& section, const QString& key, int value)
{
    checkedPrefSource()->WriteInteger(section, key, value);
}

int TKVIniFormSource::ReadInteger(const QString& section, const QString& key, int defaultValue)
{
    return checkedPrefSource()->ReadInteger(section, key, defaultValue);
}

void TKVIniFormSource::WriteString(const QString& section, const QString& key, const QString& value)
{
    checkedPrefSource()->WriteString(section, key, value);
}

QString TKVIniFormSource::ReadString(const QString& section, const QString& key, const QString& defaultValue)
{
    return checkedPrefSource()->ReadString(section, key, defaultValue);
}

// Does not look for duplicates; SetIniSource prevents them by ignoring a source that is already
// set. The order of linking is the order of a pass.
void TKVIniFormSource::LinkComponent(TKVIniComponent* component)
{
    FComponents.push_back(component);
}

// An unknown component is ignored, and the others keep their order.
void TKVIniFormSource::UnlinkComponent(TKVIniComponent* component)
{
    const auto it = std::find(FComponents.begin(), FComponents.end(), component);
    if (it != FComponents.end())
        FComponents.erase(it);
}

// ---------------------------------------------------------------------------------------------
VCL_DEFINE_CLASS(TKVIniProperty, TPersistent, registerProperty)

TKVIniProperty::TKVIniProperty(TKVIniComponent* iniComponent)
    : FIniComponent(iniComponent)
{
}

TKVIniProperty::~TKVIniProperty() = default;

// Hides FSection without clearing it: after SetParentSection(false) the earlier name shows again.
// A property without a component has no parent section to follow and reports its own.
QString TKVIniProperty::GetSection() const
{
    if (FParentSection && FIniComponent)
        return QString();
    return FSection;
}

void TKVIniProperty::SetSection(const QString& value)
{
    if (value == FSection)
        return;
    FSection = value;
    // Setting "Display" makes the property use its own section; setting it to empty returns it to
    // the component's.
    FParentSection = value.isEmpty();
}

QString TKVIniProperty::EffectiveSection() const
{
    // Looked up at each use, so a later SetIniSection on the component also applies to its
    // existing properties.
    if (FParentSection && FIniComponent)
        return FIniComponent->IniSection();
    return FSection;
}

TKVIniFormSource* TKVIniProperty::formSource() const
{
    // Tested on every use, since the component can be unlinked at any time after the property was
    // made.
    TKVIniFormSource* source = FIniComponent ? FIniComponent->IniSource() : nullptr;
    if (!source)
        throw EIniError(QString::fromLatin1(NoFormSourceMessage));
    return source;
}

QString TKVIniProperty::GetValueText()
{
    raiseAbstract();
}

void TKVIniProperty::SetValueText(const QString&)
{
    raiseAbstract();
}

void TKVIniProperty::Recall()
{
    raiseAbstract();
}

void TKVIniProperty::Store()
{
    raiseAbstract();
}

// ---------------------------------------------------------------------------------------------
VCL_DEFINE_CLASS(TKVIniSimpleProperty, TKVIniProperty, registerSimpleProperty)

TKVIniSimpleProperty::TKVIniSimpleProperty(TKVIniComponent* iniComponent, const QString& propName)
    : TKVIniProperty(iniComponent)
{
    FPropName = propName;
    // The key starts out as the property's name; SetIdentifier can change it without affecting
    // which property is accessed.
    FIdentifier = propName;
    // Looked up on the component's handled class, not on a target, so FComponentClass has to be
    // set before properties are added.
    FPropInfo = GetPropInfo(iniComponent ? iniComponent->ComponentClass() : nullptr, propName);
    // Must come before the next line, which reads through the pointer.
    IniAssert(FPropInfo != nullptr, imPropertyNotFound);
    FKind = KindOf(FPropInfo->Kind);
    IniAssert(FKind != ipkNone, imTypeNotHandled);
}

TIniPropKind TKVIniSimpleProperty::KindOf(TTypeKind kind)
{
    // Characters, enumerations and sets travel as integers, the same way as numbers. The kinds
    // left to the default, such as tkMethod, give ipkNone, which the constructor refuses.
    switch (kind) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkSet:
    case tkWChar:
        return ipkOrdinal;
    case tkString:
    case tkLString:
        return ipkString;
    default:
        return ipkNone;
    }
}

TComponent* TKVIniSimpleProperty::checkedTarget() const
{
    // Used by Recall and Store, where a missing target is an error; the text accessors treat it as
    // nothing to do.
    IniAssert(FIniComponent != nullptr, imNoIniComponent);
    IniAssert(FIniComponent->Target() != nullptr, imNoTarget);
    return FIniComponent->Target();
}

// Shows the target's present value, not the stored one. Without a target the text is empty, which
// for a string property looks the same as an empty value.
QString TKVIniSimpleProperty::GetValueText()
{
    TComponent* target = FIniComponent ? FIniComponent->Target() : nullptr;
    if (!target)
        return QString();
    if (FKind == ipkOrdinal)
        return QString::number(GetOrdProp(target, FPropInfo));
    if (FKind == ipkString)
        return GetStrProp(target, FPropInfo);
    return QString();
}

void TKVIniSimpleProperty::SetValueText(const QString& text)
{
    TComponent* target = FIniComponent ? FIniComponent->Target() : nullptr;
    if (!target)
        return;
    // The text is converted before the setter is called, so a conversion that raises leaves the
    // target unchanged.
    if (FKind == ipkOrdinal)
        SetOrdProp(target, FPropInfo, StrToInt(text));
    else if (FKind == ipkString)
        SetStrProp(target, FPropInfo, text);
}

void TKVIniSimpleProperty::Recall()
{
    // Tested first, so a property with recall switched off needs neither a target nor a form
    // source.
    if (!FRecallPref)
        return;
    TComponent* target = checkedTarget();
    if (FKind == ipkOrdinal) {
        const int current = GetOrdProp(target, FPropInfo);
        // Written back even when the key is missing: the setter runs with the unchanged value.
        SetOrdProp(target, FPropInfo, formSource()->ReadInteger(EffectiveSection(), FIdentifier, current));
    } else if (FKind == ipkString) {
        // The present value serves as the default, so a missing key keeps what the target already
        // has.
        const QString current = GetStrProp(target, FPropInfo);
        SetStrProp(target, FPropInfo, formSource()->ReadString(EffectiveSection(), FIdentifier, current));
    }
}

void TKVIniSimpleProperty::Store()
{
    // As in Recall, a switched-off property returns before anything is checked.
    if (!FStorePref)
        return;
    TComponent* target = checkedTarget();
    if (FKind == ipkOrdinal)
        formSource()->WriteInteger(EffectiveSection(), FIdentifier, GetOrdProp(target, FPropInfo));
    else if (FKind == ipkString)
        formSource()->WriteString(EffectiveSection(), FIdentifier, GetStrProp(target, FPropInfo));
}

// ---------------------------------------------------------------------------------------------
VCL_DEFINE_CLASS(TKVIniFontProperty, TKVIniProperty, registerFontProperty)

namespace
{
// Ties one style flag to its key suffixes. The suffix is appended to Identifier: with "Font", the
// bold flag is kept under "Font.Bold".
struct StyleKey
{
    TFontStyle flag;
    const char* written;
    const char* read;
};

// The strike-out key is read in other letter case than it is written; the store matches keys
// case-blind, so both name one value.
constexpr std::array<StyleKey, 4> StyleKeys = {{
    {fsBold, ".Bold", ".Bold"},
    {fsItalic, ".Italic", ".Italic"},
    {fsUnderline, ".Underline", ".Underline"},
    {fsStrikeOut, ".StrikeOut", ".Strikeout"},
}};
} // namespace

TKVIniFontProperty::TKVIniFontProperty(TKVIniComponent* iniComponent, TGetFontEvent getFont, const QString& propName)
    : TKVIniProperty(iniComponent)
    , FGetFont(std::move(getFont))
{
    // No published property is looked up, so messages 9 and 10 cannot arise here. The name merely
    // forms the keys; the font itself comes from the getter.
    FPropName = propName;
    FIdentifier = propName;
    FKind = ipkFont;
}

TFont* TKVIniFontProperty::targetFont() const
{
    // The owning component has checked its target; these only keep a misuse from reaching null.
    IniAssert(FIniComponent != nullptr, imNoIniComponent);
    IniAssert(FIniComponent->Target() != nullptr, imNoTarget);
    // Null, whether from a missing getter or from the getter itself, makes Recall and Store do
    // nothing.
    return FGetFont ? FGetFont(FIniComponent->Target()) : nullptr;
}

QString TKVIniFontProperty::GetValueText()
{
    // A font has no single text here, so reading gives an empty string and setting is ignored,
    // where the base class would raise.
    return QString();
}

void TKVIniFontProperty::SetValueText(const QString&) {}

void TKVIniFontProperty::Recall()
{
    const QString section = EffectiveSection();
    TFont* font = targetFont();
    if (!font)
        return;
    // Name, size and style are read separately, with the font's present value as default, so a
    // partly filled section changes just what it contains.
    if (RecallFont)
        font->SetName(formSource()->ReadString(section, FIdentifier + QStringLiteral(".Name"), font->Name()));
    if (RecallSize)
        font->SetSize(formSource()->ReadInteger(section, FIdentifier + QStringLiteral(".Size"), font->Size()));
    if (RecallStyle) {
        for (const StyleKey& key : StyleKeys) {
            // Read again in each round because the previous round may have changed it; a copy
            // taken before the loop would undo the earlier flags.
            const TFontStyles style = font->Style();
            const bool set = formSource()->ReadBool(section, FIdentifier + QLatin1String(key.read), style & key.flag);
            // Touches one flag and keeps the rest: with bold and italic set and italic read as
            // false, bold remains.
            font->SetStyle(set ? (style | key.flag) : (style & ~key.flag));
        }
    }
}

void TKVIniFontProperty::Store()
{
    const QString section = EffectiveSection();
    TFont* font = targetFont();
    if (!font)
        return;
    if (StoreFont)
        formSource()->WriteString(section, FIdentifier + QStringLiteral(".Name"), font->Name());
    if (StoreSize)
        formSource()->WriteInteger(section, FIdentifier + QStringLiteral(".Size"), font->Size());
    if (StoreStyle) {
        // Cleared flags are written as well, so a style switched off replaces a true stored
        // earlier.
        for (const StyleKey& key : StyleKeys)
            formSource()->WriteBool(section, FIdentifier + QLatin1String(key.written), font->Style() & key.flag);
    }
}

// ---------------------------------------------------------------------------------------------
VCL_DEFINE_CLASS(TKVIniComponent, TComponent, NoProperties)

TKVIniComponent::TKVIniComponent(TComponent* owner)
    : TComponent(owner)
{
    // Without an owner there is nothing to search, and the component stays unlinked until
    // SetIniSource is called.
    if (!owner)
        return;
    // No early exit: with several AutoLink form sources the last one wins.
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        auto* source = dynamic_cast<TKVIniFormSource*>(owner->Components(i));
        if (source && source->AutoLink())
            SetIniSource(source);
    }
}

TKVIniComponent::~TKVIniComponent()
{
    // The properties point back to this component, so they go while it is still intact.
    FProperties.clear();
    // Takes the component off the form source's list, which would otherwise keep a pointer to
    // freed memory for its next pass.
    SetIniSource(nullptr);
    CheckLoad = nullptr;
    BeforeLoad = nullptr;
    AfterLoad = nullptr;
    CheckSave = nullptr;
    BeforeSave = nullptr;
    AfterSave = nullptr;
}

void TKVIniComponent::SetIniSource(TKVIniFormSource* value)
{
    // Returning here keeps a component from being listed twice, which would have it loaded and
    // saved twice in a pass.
    if (value == FIniSource)
        return;
    if (FIniSource)
        FIniSource->UnlinkComponent(this);
    FIniSource = value;
    if (FIniSource)
        FIniSource->LinkComponent(this);
}

void TKVIniComponent::SetFormWide(bool value)
{
    if (value == FFormWide)
        return;
    FFormWide = value;
    if (value)
        FTarget = nullptr;
}

void TKVIniComponent::SetTarget(TComponent* component)
{
    // In form-wide mode the pass itself sets FTarget, so assignments from outside are refused,
    // null included.
    if (component == FTarget || FFormWide)
        return;
    // Null skips this test and clears the target. With no handled class set, HandlesComponent
    // refuses every component.
    if (component && !HandlesComponent(component))
        return;
    FTarget = component;
    watchTarget(component);
}

void TKVIniComponent::watchTarget(TComponent* component)
{
    // A target elsewhere than among the owner's components (or the owner itself) would not be
    // reported when freed; ask to be told.
    if (component && component != Owner() && component->Owner() != Owner())
        FreeNotification(component);
}

bool TKVIniComponent::HandlesComponent(TComponent* component)
{
    if (!FComponentClass || !component)
        return false;
    return component->InheritsFrom(FComponentClass);
}

void TKVIniComponent::forEachTarget(Pass pass)
{
    // A component without a target is skipped silently in a pass, whereas LoadTarget and
    // SaveTarget raise message 12.
    if (!FFormWide) {
        if (FTarget)
            runTarget(pass);
        return;
    }
    TComponent* owner = Owner();
    if (!owner)
        return;
    // Components added to the owner while handlers run are left for the next pass, and a list that
    // shrinks ends the loop early.
    const int count = owner->ComponentCount();
    for (int i = 0; i < count && i < owner->ComponentCount(); ++i) {
        TComponent* component = owner->Components(i);
        if (!HandlesComponent(component))
            continue;
        // The property objects find their component through Target(), so it has to be set before
        // each run. After the pass it still names the last one visited.
        FTarget = component;
        runTarget(pass);
    }
}

void TKVIniComponent::LoadPrefs()
{
    forEachTarget(Pass::Load);
}

void TKVIniComponent::SavePrefs()
{
    forEachTarget(Pass::Save);
}

void TKVIniComponent::runTarget(Pass pass)
{
    // Reached with null through LoadTarget and SaveTarget, which do not test the target
    // themselves.
    IniAssert(FTarget != nullptr, imNoTarget);
    const bool load = pass == Pass::Load;
    bool isOK = true;
    if (const TAuthoriseEvent& check = load ? CheckLoad : CheckSave)
        check(this, isOK);
    // A veto skips this one target; form-wide, the check is asked again for the next component.
    if (!isOK)
        return;
    if (const TNotifyEvent& before = load ? BeforeLoad : BeforeSave)
        before(this);
    // Properties are applied in the order they were added, which matters on loading when one
    // setter influences another.
    for (const auto& property : FProperties) {
        if (load)
            property->Recall();
        else
            property->Store();
    }
    if (const TNotifyEvent& after = load ? AfterLoad : AfterSave)
        after(this);
}

void TKVIniComponent::LoadTarget()
{
    runTarget(Pass::Load);
}

void TKVIniComponent::SaveTarget()
{
    runTarget(Pass::Save);
}

TKVIniSimpleProperty* TKVIniComponent::AddSimpleProperty(const QString& propName, bool storePref, bool recallPref)
{
    // The constructor raises for an unknown or unhandled property before anything is added, so a
    // failure leaves the list unchanged.
    auto property = std::make_unique<TKVIniSimpleProperty>(this, propName);
    property->SetStorePref(storePref);
    property->SetRecallPref(recallPref);
    FProperties.push_back(std::move(property));
    // The list owns the object and the caller gets a plain pointer. It stays valid as the list
    // grows, because the vector moves the owning pointers and not the objects.
    return static_cast<TKVIniSimpleProperty*>(FProperties.back().get());
}

TKVIniFontProperty* TKVIniComponent::AddFontProperty(const QString& propName, TGetFontEvent getFont)
{
    FProperties.push_back(std::make_unique<TKVIniFontProperty>(this, std::move(getFont), propName));
    return static_cast<TKVIniFontProperty*>(FProperties.back().get());
}

void TKVIniComponent::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation != TOperation::opRemove || !component)
        return;
    // Any removal of the form source unlinks, even if it is not being destroyed; the target below
    // is held to the stricter test.
    if (component == FIniSource)
        SetIniSource(nullptr);
    // Only a target that is really going away: a freed target would otherwise be reached by the
    // next pass.
    if (component == FTarget && component->IsDestroying())
        FTarget = nullptr;
}
