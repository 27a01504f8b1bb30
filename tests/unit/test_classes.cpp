// SPDX-License-Identifier: MIT
#include "platform/Classes.h"
#include "platform/TypInfo.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace vcl;

namespace
{

// Record of lifecycle events shared by the TLogged objects of a test, in the order they happen.
// Entries are plain "verb name" strings that the tests compare by exact text, so a changed wording
// in TLogged breaks the lookups below.
QStringList g_log;

// Component that writes to g_log from its virtual hooks and then hands each call to TComponent, so
// the behaviour under test stays that of the base class.
class TLogged : public TComponent
{
    VCL_DECLARE_CLASS()

public:
    TLogged(TComponent* owner, const QString& name)
        : TComponent(owner)
    {
        SetName(name);
    }
    // This body runs before the TComponent part is destroyed, so Name() can still be read.
    ~TLogged() override { g_log << QStringLiteral("delete ") + Name(); }

    void BeforeDestruction() override
    {
        // Logged ahead of the base call, so "before owner" precedes whatever the base call sets
        // off.
        g_log << QStringLiteral("before ") + Name();
        TComponent::BeforeDestruction();
    }
    void Loaded() override
    {
        g_log << QStringLiteral("loaded ") + Name();
        TComponent::Loaded();
    }
    void Notification(TComponent* component, TOperation operation) override
    {
        // The name of the leaving component is read here, so the notice has to come while that
        // object is still alive. A component's notice about itself is left out of the log but
        // still reaches the base.
        if (operation == TOperation::opRemove && component != this)
            g_log << Name() + QStringLiteral(" told of ") + component->Name();
        TComponent::Notification(component, operation);
    }

    int Count() const { return m_count; }
    void SetCount(int v) { m_count = v; }
    QString Label() const { return m_label; }
    void SetLabel(const QString& v) { m_label = v; }

private:
    int m_count = 0;
    QString m_label;
};

void registerLogged(TMetaClass& meta)
{
    // The integer kind is passed in here, while StrProperty takes none; the property test expects
    // tkLString for it.
    meta.AddProperty(OrdProperty<TLogged>(QStringLiteral("Count"), tkInteger, &TLogged::Count, &TLogged::SetCount));
    meta.AddProperty(StrProperty<TLogged>(QStringLiteral("Label"), &TLogged::Label, &TLogged::SetLabel));
}
VCL_DEFINE_CLASS(TLogged, TComponent, registerLogged)

class TLoggedChild : public TLogged
{
    // Adds neither properties nor behaviour, so what a lookup or cast finds through this class has
    // to come from its ancestors.
    VCL_DECLARE_CLASS()

public:
    using TLogged::TLogged;
};
VCL_DEFINE_CLASS(TLoggedChild, TLogged, NoProperties)

class TFailingCheck : public TComponent
{
    VCL_DECLARE_CLASS()

public:
    using TComponent::TComponent;
    void BeforeDestruction() override
    {
        // The base phase is finished before the throw. Throwing from this hook leaves an exception
        // that can be caught, whereas a destructor is noexcept by default and a throw leaving it
        // would end the process.
        TComponent::BeforeDestruction();
        throw Exception(QStringLiteral("check failed"));
    }
};
VCL_DEFINE_CLASS(TFailingCheck, TComponent, NoProperties)

class ComponentModel : public ::testing::Test
{
protected:
    // Resets the log but not the destruction error handler, so a test that installs a handler has
    // to remove it itself.
    void SetUp() override { g_log.clear(); }
};

} // namespace

TEST_F(ComponentModel, OwnerKeepsItsComponentsInOrderAndFreesThemLastToFirst)
{
    auto* owner = new TLogged(nullptr, QStringLiteral("owner"));
    // No pointer is kept: the owner given to the constructor is what frees these children later.
    new TLogged(owner, QStringLiteral("a"));
    new TLogged(owner, QStringLiteral("b"));
    new TLogged(owner, QStringLiteral("c"));
    ASSERT_EQ(owner->ComponentCount(), 3);
    EXPECT_EQ(owner->Components(0)->Name(), QStringLiteral("a"));
    EXPECT_EQ(owner->Components(2)->Name(), QStringLiteral("c"));
    EXPECT_EQ(owner->Components(1)->Owner(), owner);

    owner->Free();

    const QStringList deletes = g_log.filter(QStringLiteral("delete "));
    // "delete owner" is last although the owner's destructor body runs before ~TComponent. The
    // children therefore have to be freed before the owner's destructor is entered, not from the
    // base destructor.
    EXPECT_EQ(deletes, (QStringList{"delete c", "delete b", "delete a", "delete owner"}));
    // Each child's first phase runs before it is deleted, and the owner's first phase comes first.
    EXPECT_EQ(g_log.first(), QStringLiteral("before owner"));
    EXPECT_LT(g_log.indexOf("before c"), g_log.indexOf("delete c"));
}

TEST_F(ComponentModel, RemovalIsToldToTheSiblingsAndToFreeNotificationSubscribers)
{
    auto* form = new TLogged(nullptr, QStringLiteral("form"));
    new TLogged(form, QStringLiteral("watcher"));
    auto* gone = new TLogged(form, QStringLiteral("gone"));
    auto* otherForm = new TLogged(nullptr, QStringLiteral("other"));
    auto* remote = new TLogged(otherForm, QStringLiteral("remote"));
    // The two components have different owners, so this subscription is the link that brings
    // remote the notice; watcher gets its own as a sibling under form.
    remote->FreeNotification(gone);

    gone->Free();

    EXPECT_TRUE(g_log.contains("watcher told of gone"));
    EXPECT_TRUE(g_log.contains("remote told of gone"));
    EXPECT_EQ(form->ComponentCount(), 1);

    // Once told, the subscription is gone: freeing the remote side later tells nobody of a dead one.
    g_log.clear();
    otherForm->Free();
    form->Free();
    EXPECT_FALSE(g_log.filter("told of gone").size() > 0);
}

TEST_F(ComponentModel, LoadedRunsOnceTheWholeWindowIsReadAndClearsTheLoadingState)
{
    auto* form = new TLogged(nullptr, QStringLiteral("form"));
    // Has to come before the child is made, because the child picks up the loading state from its
    // owner during construction.
    form->BeginLoading();
    auto* child = new TLogged(form, QStringLiteral("child"));
    EXPECT_TRUE(form->IsLoading());
    EXPECT_TRUE(child->IsLoading()) << "a component made while its owner loads starts loading";
    child->Loaded();
    form->Loaded();
    EXPECT_FALSE(child->IsLoading());
    EXPECT_FALSE(form->IsLoading());
    form->Free();
}

TEST_F(ComponentModel, AFailingCheckOfAChildIsReportedAndTheOtherChildrenAreStillFreed)
{
    int reported = 0;
    // The bare throw rethrows the exception being handled, so the handler must be called from
    // inside a catch block; with no current exception it would terminate the program.
    TComponent::SetDestructionErrorHandler([&] {
        try {
            throw;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("check failed"));
            ++reported;
        }
    });
    auto* owner = new TLogged(nullptr, QStringLiteral("owner"));
    new TLogged(owner, QStringLiteral("first"));
    // Sits between the two logged children. Freeing runs last to first, so "delete first" appears
    // in the log only if the loop goes on after this one fails.
    new TFailingCheck(owner);
    new TLogged(owner, QStringLiteral("last"));

    owner->Free();
    // The handler refers to the local counter, so it must be gone before this function returns.
    TComponent::SetDestructionErrorHandler({});

    EXPECT_EQ(reported, 1);
    EXPECT_TRUE(g_log.contains("delete first"));
    EXPECT_TRUE(g_log.contains("delete last"));
}

TEST_F(ComponentModel, ClassReferencesKnowTheirAncestors)
{
    EXPECT_TRUE(TLoggedChild::StaticClass()->InheritsFrom(TLogged::StaticClass()));
    EXPECT_TRUE(TLoggedChild::StaticClass()->InheritsFrom(TComponent::StaticClass()));
    EXPECT_TRUE(TLogged::StaticClass()->InheritsFrom(TLogged::StaticClass()));
    EXPECT_FALSE(TLogged::StaticClass()->InheritsFrom(TLoggedChild::StaticClass()));
    EXPECT_FALSE(TComponent::StaticClass()->InheritsFrom(TLogged::StaticClass()));

    TLoggedChild child(nullptr, QStringLiteral("x"));
    EXPECT_EQ(child.ClassName(), QStringLiteral("TLoggedChild"));
    EXPECT_TRUE(child.InheritsFrom(TLogged::StaticClass()));
}

TEST_F(ComponentModel, CheckedCastRaisesInvalidClassTypecast)
{
    TLogged plain(nullptr, QStringLiteral("plain"));
    EXPECT_EQ(As<TLogged>(&plain), &plain);
    // A null pointer passes through as null instead of raising; the static_cast gives the null a
    // class type to cast from.
    EXPECT_EQ(As<TLoggedChild>(static_cast<TObject*>(nullptr)), nullptr);
    try {
        As<TLoggedChild>(&plain);
        FAIL() << "no error";
    } catch (const EInvalidCast& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid class typecast"));
    }
}

TEST_F(ComponentModel, PublishedPropertiesAreFoundCaseBlindThroughAncestors)
{
    TLoggedChild obj(nullptr, QStringLiteral("obj"));
    struct Case
    {
        const char* name;
        TTypeKind kind;
    };
    for (const Case& c : {Case{"Count", tkInteger}, Case{"count", tkInteger}, Case{"COUNT", tkInteger},
                          Case{"label", tkLString}}) {
        SCOPED_TRACE(c.name);
        const TPropInfo* info = GetPropInfo(&obj, QString::fromLatin1(c.name));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->Kind, c.kind);
    }
    EXPECT_EQ(GetPropInfo(&obj, QStringLiteral("Missing")), nullptr);
    // The search climbs from the given class towards its ancestors. Count is registered on the
    // descendant TLogged, so starting at TComponent misses it.
    EXPECT_EQ(GetPropInfo(TComponent::StaticClass(), QStringLiteral("Count")), nullptr);

    // Written through one spelling and read back through another, with the plain getter in between
    // to show that the real field changed.
    SetOrdProp(&obj, GetPropInfo(&obj, QStringLiteral("count")), 42);
    EXPECT_EQ(obj.Count(), 42);
    EXPECT_EQ(GetOrdProp(&obj, GetPropInfo(&obj, QStringLiteral("Count"))), 42);
    SetStrProp(&obj, GetPropInfo(&obj, QStringLiteral("LABEL")), QStringLiteral("hello"));
    EXPECT_EQ(GetStrProp(&obj, GetPropInfo(&obj, QStringLiteral("Label"))), QStringLiteral("hello"));
    // A string property has no ordinal accessor.
    EXPECT_THROW(GetOrdProp(&obj, GetPropInfo(&obj, QStringLiteral("Label"))), EInvalidCast);
}
