// How the host finds and binds libsimlog: metadata, the single instance, casts, the stubs.
#include "ibttestsupport.h"
#include "plugins/ibt/irsdkdefs.h"

#include <QJsonObject>
#include <QLibrary>
#include <QPointer>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Loads the built plug-in library the way a host does and checks what it shows from outside. The
// fixture loads the library afresh for each test, which then either resolves symbols by name
// through QLibrary or asks QPluginLoader for the metadata and the root object. The root object is
// the link between the parts: the exported instance function hands it out, and its casts lead to
// the import interface. The last two tests look only at the symbol table, one for functions that
// must be there and one for functions that must not.
const char kIid[] = "vanetrack.PluginInterfaceImport/0.2";

// A CBOR text string (major type 3) of fewer than 256 bytes.
QByteArray cborText(const QByteArray &text)
{
    // The length decides the head. Below 24 it is folded into the first byte, so the 14 bytes of
    // "iRPluginImport" start with 0x6e. The 35 bytes of kIid need 0x78 and then a length byte of
    // 0x23.
    QByteArray out;
    if (text.size() < 24) {
        out.append(char(0x60 + text.size()));
    } else {
        out.append(char(0x78));
        out.append(char(text.size()));
    }
    return out + text;
}

class PluginBinding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        library.setFileName(IbtTest::pluginPath());
        // A fatal failure in SetUp keeps the test body from running, so the tests can resolve
        // symbols without checking the load again.
        ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    }

    QLibrary library;
};

TEST_F(PluginBinding, MetadataNamesTheInterfaceAndTheClass)
{
    QPluginLoader loader(IbtTest::pluginPath());
    const QJsonObject meta = loader.metaData();
    EXPECT_EQ(meta.value("IID").toString(), QString::fromLatin1(kIid));
    EXPECT_EQ(meta.value("className").toString(), QStringLiteral("iRPluginImport"));
    EXPECT_FALSE(meta.contains("MetaData"));

    using Query = const char *(*)();
    const auto query = reinterpret_cast<Query>(library.resolve("qt_plugin_query_metadata"));
    ASSERT_TRUE(query);
    QByteArray expected("QTMETADATA !");
    // The length is passed because the literal starts with a NUL; without it nothing would be
    // appended.
    expected.append("\x00\x05\x0f\x00", 4);
    // 0xbf opens a CBOR map of indefinite length and 0xff closes it. Key 2 holds the interface id
    // and key 3 the class name.
    expected.append(char(0xbf));
    expected.append(char(0x02)).append(cborText(kIid));
    expected.append(char(0x03)).append(cborText("iRPluginImport"));
    expected.append(char(0xff));
    // Only as many bytes as expected are read, up to the closing 0xff. Hex text makes a mismatch
    // readable in the failure message.
    EXPECT_EQ(QByteArray(query(), expected.size()).toHex(' '), expected.toHex(' '));
}

TEST_F(PluginBinding, OneInstanceRenewedAfterDeletion)
{
    using Instance = QObject *(*)();
    const auto instance = reinterpret_cast<Instance>(library.resolve("qt_plugin_instance"));
    ASSERT_TRUE(instance);
    QPointer<QObject> first = instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(instance(), first.data());
    EXPECT_EQ(first->parent(), nullptr);
    // The mark tells the objects apart: a new object may get the address of the deleted one, so
    // comparing pointers would prove nothing.
    first->setProperty("probe", 1);

    delete first.data();
    EXPECT_TRUE(first.isNull());
    QObject *second = instance();
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->property("probe").isValid());
    EXPECT_EQ(instance(), second);
}

TEST_F(PluginBinding, CastsAndConstants)
{
    QPluginLoader loader(IbtTest::pluginPath());
    QObject *object = loader.instance();
    ASSERT_TRUE(object) << loader.errorString().toStdString();
    EXPECT_STREQ(object->metaObject()->className(), "iRPluginImport");

    void *byIid = object->qt_metacast(kIid);
    void *byName = object->qt_metacast("Lapvane::SDK::PluginInterfaceImport");
    ASSERT_TRUE(byIid);
    EXPECT_EQ(byIid, byName);
    // The interface is a base other than the QObject one, so its pointer is offset from the
    // object's. A cast that returned the object itself would make calls through the interface use
    // the wrong vtable.
    EXPECT_NE(byIid, static_cast<void *>(object));
    EXPECT_EQ(object->qt_metacast("iRPluginImport"), static_cast<void *>(object));
    EXPECT_EQ(object->qt_metacast("QObject"), static_cast<void *>(object));
    EXPECT_EQ(object->qt_metacast(nullptr), nullptr);
    EXPECT_EQ(object->qt_metacast("vanetrack.OtherInterface/1.0"), nullptr);

    auto *plugin = qobject_cast<Lapvane::SDK::PluginInterfaceImport *>(object);
    ASSERT_EQ(static_cast<void *>(plugin), byIid);
    EXPECT_EQ(plugin->pluginName(), QStringLiteral("Lapvane iRacing ibt import plugin"));
    EXPECT_EQ(plugin->sourceName(), QStringLiteral("iRacing"));
    EXPECT_EQ(plugin->pluginVersion(), QStringLiteral("0.2"));
    EXPECT_EQ(plugin->availableImportFormats(),
        QStringList { QStringLiteral("iRacing binary telemetry (*.ibt)") });
    EXPECT_STREQ(plugin->dataEmitter()->metaObject()->className(), "Lapvane::SDK::DataEmitter");
}

TEST_F(PluginBinding, LiveApiStubsAreExportedAndInert)
{
    // A missing symbol is reported here, by name. That matters because call() then yields a zero
    // value, which for the bool and pointer stubs equals the expected result.
    const auto fn = [this](const char *symbol) {
        QFunctionPointer p = library.resolve(symbol);
        EXPECT_TRUE(p) << symbol;
        return p;
    };
    char buffer[4] = {};
    // `signature` is a null function pointer passed for its type alone. It is never called:
    // decltype only takes its return type from it.
    const auto call = [](QFunctionPointer p, auto signature, auto... args) {
        return p ? reinterpret_cast<decltype(signature)>(p)(args...)
                 : decltype(signature(args...))();
    };

    // The mangled names encode the parameter types but not the return type of these functions, so
    // a changed parameter changes the symbol, while the return type rests on the cast given here.
    EXPECT_FALSE(call(fn("_Z13irsdk_startupv"), (bool (*)()) nullptr));
    call(fn("_Z14irsdk_shutdownv"), (void (*)()) nullptr);
    EXPECT_FALSE(call(fn("_Z16irsdk_getNewDataPc"), (bool (*)(char *)) nullptr, buffer));
    EXPECT_FALSE(
        call(fn("_Z22irsdk_waitForDataReadyiPc"), (bool (*)(int, char *)) nullptr, 16, buffer));
    EXPECT_FALSE(call(fn("_Z17irsdk_isConnectedv"), (bool (*)()) nullptr));
    EXPECT_EQ(call(fn("_Z15irsdk_getHeaderv"), (const irsdk_header *(*)()) nullptr), nullptr);
    EXPECT_EQ(call(fn("_Z13irsdk_getDatai"), (const char *(*)(int)) nullptr, 0), nullptr);
    EXPECT_EQ(call(fn("_Z23irsdk_getSessionInfoStrv"), (const char *(*)()) nullptr), nullptr);
    EXPECT_EQ(call(fn("_Z29irsdk_getSessionInfoStrUpdatev"), (int (*)()) nullptr), -1);
    EXPECT_EQ(
        call(fn("_Z21irsdk_getVarHeaderPtrv"), (const irsdk_varHeader *(*)()) nullptr), nullptr);
    EXPECT_EQ(
        call(fn("_Z23irsdk_getVarHeaderEntryi"), (const irsdk_varHeader *(*)(int)) nullptr, 0),
        nullptr);
    EXPECT_EQ(
        call(fn("_Z20irsdk_varNameToIndexPKc"), (int (*)(const char *)) nullptr, "Speed"), -1);
    EXPECT_EQ(
        call(fn("_Z21irsdk_varNameToOffsetPKc"), (int (*)(const char *)) nullptr, "Speed"), -1);
    EXPECT_EQ(call(fn("_Z23irsdk_getBroadcastMsgIDv"), (unsigned int (*)()) nullptr), 0xffffffffu);
    // Three overloads share this name and differ only in the suffix: iii, if and ii. They return
    // nothing, so the check is that each exists and comes back.
    call(fn("_Z18irsdk_broadcastMsg18irsdk_BroadcastMsgiii"),
        (void (*)(irsdk_BroadcastMsg, int, int, int)) nullptr, irsdk_BroadcastMsg(0), 1, 2, 3);
    call(fn("_Z18irsdk_broadcastMsg18irsdk_BroadcastMsgif"),
        (void (*)(irsdk_BroadcastMsg, int, float)) nullptr, irsdk_BroadcastMsg(0), 1, 2.0f);
    call(fn("_Z18irsdk_broadcastMsg18irsdk_BroadcastMsgii"),
        (void (*)(irsdk_BroadcastMsg, int, int)) nullptr, irsdk_BroadcastMsg(0), 1, 2);
    EXPECT_EQ(call(fn("_Z15irsdk_padCarNumii"), (int (*)(int, int)) nullptr, 7, 1), -1);
}

TEST_F(PluginBinding, InternalsAreNotExported)
{
    // Keep these names in step with the classes: a symbol that no longer exists resolves to null
    // as well.
    const char *const hidden[] = {
        "_ZN17iRTelemetryReader11prepareTickEv",
        "_ZN11TStringTree6addSubERK7QString",
        "_ZN7Lapvane3SDK11DataEmitter11sendMessageERK7QStringi",
    };
    for (const char *symbol : hidden)
        EXPECT_EQ(library.resolve(symbol), nullptr) << symbol;
}

} // namespace
