#include "RemoteTestSupport.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "platform/remote/RemoteServer.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace remotetest;

namespace {

class DMClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        TTlsOptions tls;
        tls.TrustedCertificateFile = Certificate().Cert;
        DefineTlsCliente(tls);
        Ambiente->PkSistema = 3;
    }
};

TEST_F(DMClientTest, NameFirstAddressSecondNothingWhenBothEmpty) {
    TServidorLumetra s;
    const int porta = s.Porta();
    struct Case {
        const char* nome;
        const char* ip;
        bool conecta;
        const char* host;    // host left on the connection
        const char* address; // address left on the connection
    };
    const Case cases[] = {
        {"localhost", "192.0.2.1", true, "localhost", "127.0.0.1"}, // the address is never used
        {"nao-existe.invalid", "127.0.0.1", true, "", "127.0.0.1"}, // the host is cleared first
        {"", "", false, "", "127.0.0.1"},                           // nothing is tried
        {"nao-existe.invalid", "", false, "nao-existe.invalid", "127.0.0.1"},
    };
    for (const auto& c : cases) {
        TDMClient dm;
        EXPECT_EQ(dm.Conecta(QString::fromLatin1(c.ip), QString::fromLatin1(c.nome), porta), c.conecta)
            << c.nome;
        EXPECT_EQ(dm.SCGeralFinan->Connected(), c.conecta);
        EXPECT_EQ(dm.SCGeralFinan->Host, QString::fromLatin1(c.host)) << c.nome;
        EXPECT_EQ(dm.SCGeralFinan->Address, QString::fromLatin1(c.address)) << c.nome;
        EXPECT_EQ(dm.SCGeralFinan->Port, porta);
        EXPECT_EQ(dm.ShCLib->ParentConnection, dm.SCGeralFinan);
        EXPECT_EQ(Ambiente->RemoteServer, dm.ShCLib);
        // The business-management server is not registered here: its failure does not count.
        EXPECT_FALSE(dm.SCGeralLoja->Connected());
    }
    EXPECT_EQ(Ambiente->RemoteServer, nullptr); // the module that held it is gone
}

TEST_F(DMClientTest, OtherSystemsConnectNothing) {
    Ambiente->PkSistema = 9;
    TDMClient dm;
    EXPECT_FALSE(dm.Conecta(u"127.0.0.1"_s, QString(), 1));
    EXPECT_FALSE(dm.SCGeralFinan->Connected());
}

TEST_F(DMClientTest, CriaDMClienteConectaReusesTheModuleAndLogsIn) {
    TServidorLumetra s;
    const int porta = s.Porta();
    EXPECT_FALSE(CriaDMClienteConecta(QString(), QString(), porta));
    TDMClient* primeiro = DMClient;
    ASSERT_NE(primeiro, nullptr);
    EXPECT_TRUE(CriaDMClienteConecta(u"127.0.0.1"_s, QString(), porta));
    EXPECT_EQ(DMClient, primeiro);
    EXPECT_EQ(NomeProviderGenerico, u"DSPGenericoCorvane"_s);
    EXPECT_EQ(DMClient->Login(u"ana"_s, u"segredo"_s), 7);
    // A form's shared connection on the main socket reaches its module.
    TCvSharedConnection forma;
    forma.ParentConnection = DMClient->SCGeralFinan;
    forma.ChildName = u"DmCadBancos"_s;
    EXPECT_EQ(forma.AS_GetProviderNames().size(), 7);
    forma.Close();
    // The framework connection reaches the framework module of the same server.
    EXPECT_NO_THROW(DMClient->ShCLib->Open());
    EXPECT_TRUE(DMClient->ShCLib->AS_GetProviderNames().contains(u"DSPGenericoCorvane"_s));
    DMClient->SCGeralFinan->Close();
}

} // namespace
