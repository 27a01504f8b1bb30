// SPDX-License-Identifier: MIT
#include "KVIniComponents.h"

#include <type_traits>

using namespace vcl;

namespace
{

/** Raised by a typed operation on a source that is active but was never given a file name. */
const char* const NoIniFileMessage = "No IniFile assigned to TKVIniFile";

// Pairing the getter with SetIniFile means a name assigned through the class metadata also reopens
// an active store, just as a direct call does.
void registerIniFile(TMetaClass& meta)
{
    meta.AddProperty(StrProperty<TKVIniFile>(QStringLiteral("IniFile"), &TKVIniFile::IniFile, &TKVIniFile::SetIniFile));
}

void registerIniForm(TMetaClass& meta)
{
    for (const char* name : {"PrefLeft", "PrefTop", "PrefWidth", "PrefHeight", "PrefCaption", "PrefCtl3D",
                             "PrefPosition", "PrefFont"})
        meta.AddProperty(ClassProperty(QString::fromLatin1(name)));
    meta.AddProperty(
        StrProperty<TKVIniForm>(QStringLiteral("IniSection"), &TKVIniForm::IniSection, &TKVIniForm::SetIniSection));
    meta.AddProperty(ClassProperty(QStringLiteral("IniSource")));
    // FormWide travels as an ordinal: it reads as 0 or 1, and on writing any non-zero value counts
    // as true, so 2 sets it just as 1 does.
    TPropInfo formWide;
    formWide.Name = QStringLiteral("FormWide");
    formWide.Kind = tkEnumeration;
    formWide.GetOrd = [](TObject* o) { return As<TKVIniForm>(o)->FormWide() ? 1 : 0; };
    formWide.SetOrd = [](TObject* o, int v) { As<TKVIniForm>(o)->SetFormWide(v != 0); };
    meta.AddProperty(std::move(formWide));
    for (const char* name : {"CheckLoad", "BeforeLoad", "AfterLoad", "CheckSave", "BeforeSave", "AfterSave"}) {
        TPropInfo event;
        event.Name = QString::fromLatin1(name);
        event.Kind = tkMethod;
        meta.AddProperty(std::move(event));
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
VCL_DEFINE_CLASS(TKVIniFile, TKVIniPrefSource, registerIniFile)

TKVIniFile::TKVIniFile(TComponent* owner)
    : TKVIniPrefSource(owner)
{
}

TKVIniFile::~TKVIniFile() = default;

void TKVIniFile::BeforeDestruction()
{
    // Flushed here because an error from UpdateFile can still reach the caller, whereas an
    // exception leaving a destructor normally ends the program.
    if (FIni)
        FIni->UpdateFile();
    TKVIniPrefSource::BeforeDestruction();
}

void TKVIniFile::SetIniFile(const QString& value)
{
    if (value == FIniFile)
        return;
    // The name changes before the reopening because OpenIni reads FIniFile. Going from a.ini to
    // b.ini while active flushes and releases the a.ini store, then opens one on b.ini; while
    // inactive, only the name changes.
    FIniFile = value;
    if (FActive) {
        CloseIni();
        OpenIni();
    }
}

void TKVIniFile::CheckActive()
{
    TKVIniPrefSource::CheckActive();
}

void TKVIniFile::OpenIni()
{
    // The old store is destroyed before the new one is built; assignment alone would construct the
    // new one first and have both alive at once. Nothing is flushed explicitly here, so SetIniFile
    // calls CloseIni beforehand.
    FIni.reset();
    FIni = std::make_unique<TIniFile>(FIniFile);
    FIni->SetKeepUnwritten(FKeepUnwritten);
}

void TKVIniFile::SetKeepUnwritten(bool on)
{
    FKeepUnwritten = on;
    if (FIni)
        FIni->SetKeepUnwritten(on);
}

void TKVIniFile::LastStore()
{
    // Unlike FKeepUnwritten, this is not remembered: it marks only the store open now, and one
    // opened later does not inherit it.
    if (FIni)
        FIni->SetLastStore();
}

void TKVIniFile::CloseIni()
{
    // Released even when the last flush fails; that error then reaches the caller.
    std::unique_ptr<TIniFile> store = std::move(FIni);
    if (store)
        store->UpdateFile();
}

// The return type is deduced from the body, so this definition has to stay above the first typed
// operation that uses it.
template<class Op> auto TKVIniFile::withStore(Op op)
{
    const bool wasActive = FActive;
    CheckActive();
    // A source can be active and still have no store, as before its first IniFile; without this
    // test op would dereference null.
    if (!FIni)
        throw EIniError(QString::fromLatin1(NoIniFileMessage));
    if constexpr (std::is_void_v<decltype(op(*FIni))>) {
        op(*FIni);
        SetActive(wasActive);
    } else {
        // The result is held as a value before the Active state is restored, because that may
        // release the store it came from. For a read on an inactive source, wasActive is false:
        // the store opens, the value is taken, and SetActive(false) follows. A void operation has
        // no value to hold, hence the separate branch above.
        auto result = op(*FIni);
        SetActive(wasActive);
        return result;
    }
}

void TKVIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    withStore([&](TIniFile& ini) { ini.WriteBool(section, key, value); });
}

bool TKVIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue)
{
    return withStore([&](TIniFile& ini) { return ini.ReadBool(section, key, defaultValue); });
}

void TKVIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    withStore([&](TIniFile& ini) { ini.WriteInteger(section, key, value); });
}

int TKVIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue)
{
    return withStore([&](TIniFile& ini) { return ini.ReadInteger(section, key, defaultValue); });
}

void TKVIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    withStore([&](TIniFile& ini) { ini.WriteString(section, key, value); });
}

QString TKVIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue)
{
    return withStore([&](TIniFile& ini) { return ini.ReadString(section, key, defaultValue); });
}

void TKVIniFile::Changed()
{
    if (OnChanged)
        OnChanged(this);
}

QStringList TKVIniFile::ReadSections()
{
    return withStore([&](TIniFile& ini) { return ini.ReadSections(); });
}

// ---------------------------------------------------------------------------------------------
VCL_DEFINE_CLASS(TKVIniForm, TKVIniComponent, registerIniForm)

TKVIniForm::TKVIniForm(TComponent* owner)
    : TKVIniComponent(owner)
{
    // The class comes first: the properties below are looked up on it.
    FComponentClass = TForm::StaticClass();
    SetTarget(As<TForm>(owner));
    // These names are looked up on the class set in FComponentClass, so each must match a property
    // of TForm.
    FPrefLeft = AddSimpleProperty(QStringLiteral("Left"), true, true);
    FPrefTop = AddSimpleProperty(QStringLiteral("Top"), true, true);
    FPrefWidth = AddSimpleProperty(QStringLiteral("Width"), true, true);
    FPrefHeight = AddSimpleProperty(QStringLiteral("Height"), true, true);
    FPrefCaption = AddSimpleProperty(QStringLiteral("Caption"), false, false);
    FPrefCtl3D = AddSimpleProperty(QStringLiteral("Ctl3D"), false, false);
    FPrefPosition = AddSimpleProperty(QStringLiteral("Position"), false, false);
    FPrefFont = AddFontProperty(QStringLiteral("Font"), [this](TComponent* target) { return GetFormFont(target); });
}

TKVIniForm::~TKVIniForm() = default;

TFont* TKVIniForm::GetFormFont(TComponent* component)
{
    TForm* form = As<TForm>(component);
    return form ? form->Font() : nullptr;
}

// m_ini is initialised from m_source, so m_source must stay declared first in the class. The cast
// gives null for a null source or one of another kind, and both ends of the batch then do nothing.
TKVIniBatch::TKVIniBatch(TKVIniPrefSource* source)
    : m_source(dynamic_cast<TKVIniFile*>(source))
    , m_ini(m_source ? m_source->Ini() : nullptr)
{
    if (m_ini)
        m_ini->StartBatch();
}

// The source must outlive the batch, since it is asked again here for its current store. A
// non-null m_ini implies a non-null m_source. If the store was closed meanwhile, Ini() is null and
// differs from m_ini, so the old pointer is not followed.
TKVIniBatch::~TKVIniBatch()
{
    // Only the store the batch began on: the source may have opened another one meanwhile.
    if (m_ini && m_source->Ini() == m_ini)
        m_ini->FinishBatch();
}
