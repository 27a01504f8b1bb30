// SPDX-License-Identifier: MIT
#pragma once

#include "persist/KVIniCore.h"

#include "platform/Forms.h"
#include "platform/IniFiles.h"

#include <QString>

#include <memory>

/** The preference source backed by an INI file, named by IniFile. */
class TKVIniFile : public TKVIniPrefSource
{
    VCL_DECLARE_CLASS()

public:
    /** Active, but with no store until IniFile is first assigned. */
    explicit TKVIniFile(vcl::TComponent* owner);
    ~TKVIniFile() override;

    QString IniFile() const { return FIniFile; }
    /** A different name (compared exactly) reopens the store when the source is active. */
    void SetIniFile(const QString& value);
    /** The open store, or null. */
    vcl::TIniFile* Ini() const { return FIni.get(); }

    /** Writes what the open store still holds, so a refused last write is reported, not lost. */
    void BeforeDestruction() override;

    /** Off by default. On, for this store and any opened later: a write the file cannot take is
     *  kept in memory and written as soon as the file can take it (vcl::TIniFile::SetKeepUnwritten),
     *  and a failed store is said once, naming the full path and the reason. */
    void SetKeepUnwritten(bool on);
    bool KeepUnwritten() const { return FKeepUnwritten; }
    /** The next store is the run's last: its failure is said even if said before. */
    void LastStore();

    void CheckActive() override;
    void OpenIni() override;
    void CloseIni() override;
    void WriteBool(const QString& section, const QString& key, bool value) override;
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) override;
    void WriteInteger(const QString& section, const QString& key, int value) override;
    int ReadInteger(const QString& section, const QString& key, int defaultValue) override;
    void WriteString(const QString& section, const QString& key, const QString& value) override;
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) override;
    /** The store's section names, opened by demand as the typed operations are. */
    QStringList ReadSections();

    /** A window that keeps its preferences here says that something it stores has changed; the
     *  owner of the store answers through OnChanged (the program stores soon after). */
    void Changed();
    vcl::TNotifyEvent OnChanged;

private:
    /** Opens by demand for one operation and restores the Active state, unless the store raised. */
    template<class Op> auto withStore(Op op);

    QString FIniFile;
    std::unique_ptr<vcl::TIniFile> FIni;
    bool FKeepUnwritten = false;
};

/** Persists its window (its owner): position, size, caption, 3-D look, placement mode and font. */
class TKVIniForm : public TKVIniComponent
{
    VCL_DECLARE_CLASS()

public:
    /** Raises "Invalid class typecast" when the owner is no window. */
    explicit TKVIniForm(vcl::TComponent* owner);
    ~TKVIniForm() override;

    TKVIniSimpleProperty* PrefLeft() const { return FPrefLeft; }
    TKVIniSimpleProperty* PrefTop() const { return FPrefTop; }
    TKVIniSimpleProperty* PrefWidth() const { return FPrefWidth; }
    TKVIniSimpleProperty* PrefHeight() const { return FPrefHeight; }
    TKVIniSimpleProperty* PrefCaption() const { return FPrefCaption; }
    TKVIniSimpleProperty* PrefCtl3D() const { return FPrefCtl3D; }
    TKVIniSimpleProperty* PrefPosition() const { return FPrefPosition; }
    TKVIniFontProperty* PrefFont() const { return FPrefFont; }

    /** The font of a window; null for no component. */
    vcl::TFont* GetFormFont(vcl::TComponent* component);

private:
    // Owned by the property list; these only name them.
    TKVIniSimpleProperty* FPrefLeft = nullptr;
    TKVIniSimpleProperty* FPrefTop = nullptr;
    TKVIniSimpleProperty* FPrefWidth = nullptr;
    TKVIniSimpleProperty* FPrefHeight = nullptr;
    TKVIniSimpleProperty* FPrefCaption = nullptr;
    TKVIniSimpleProperty* FPrefCtl3D = nullptr;
    TKVIniSimpleProperty* FPrefPosition = nullptr;
    TKVIniFontProperty* FPrefFont = nullptr;
};

/** For its scope, the INI store behind `source` looks for changes made on disk by others once, at
 *  its first operation, rather than at every key (vcl::TIniFile::StartBatch): for a run of
 *  operations that belong together, such as a whole alarm list. A source that is no INI file, or
 *  that has no store open, is left as it is. */
class TKVIniBatch
{
public:
    explicit TKVIniBatch(TKVIniPrefSource* source);
    ~TKVIniBatch();
    TKVIniBatch(const TKVIniBatch&) = delete;
    TKVIniBatch& operator=(const TKVIniBatch&) = delete;

private:
    TKVIniFile* m_source = nullptr;
    vcl::TIniFile* m_ini = nullptr;
};
