// What a client's delta may carry, sent as forged packets over the wire: fields the provider's
// query has, rows that cost the server about what they cost on the wire, texts without control
// characters. A refused packet writes nothing and the server goes on serving.
#include "CenarioEmpresas.h"
#include "db/CriaBancoDados.h"
#include "tests/server/casos/ServerTestSupport.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/remote/RemoteDataProvider.h"
#include "server/LibDireitosForms.h"
#include "server/ProviderPacket.h"
#include <QFile>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using cenario::TCenarioEmpresas;

namespace {

// Resident memory of this process (the server runs in it), in bytes.
qint64 MemoriaResidente() {
    QFile f(u"/proc/self/statm"_s);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> partes = f.readAll().split(' ');
    return partes.size() > 1 ? partes[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// The peak resident memory of this process since the last ZeraPico, in bytes.
qint64 PicoMemoria() {
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}
void ZeraPico() {
    QFile f(u"/proc/self/clear_refs"_s);
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// A delta written byte by byte as the wire carries it: `campos` text fields, then `linhas`
// inserted rows of nothing but nulls (each costs a bit per field on the wire).
QByteArray DeltaDeNulos(const QStringList& campos, quint32 linhas) {
    QByteArray d;
    const auto u16 = [&](quint16 v) { d.append(reinterpret_cast<const char*>(&v), 2); };
    const auto u32 = [&](quint32 v) { d.append(reinterpret_cast<const char*>(&v), 4); };
    const auto nome = [&](const QString& s) {
        u16(quint16(s.size()));
        d.append(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    };
    d.append("LMDD", 4);
    u16(1);
    u16(0);
    u16(quint16(campos.size()));
    for (const QString& c : campos) {
        nome(c);
        d.append(char(ftString));
        u32(20);
        d.append(4, '\0'); // precision, scale, attributes, provider flags
        nome(QString());
    }
    u32(linhas);
    const qsizetype bytes = (campos.size() + 7) / 8;
    QByteArray linha(1, char(ukInsert));
    linha.append(QByteArray(bytes, '\xFF')); // every field changed
    linha.append(QByteArray(bytes, '\xFF')); // and null
    d.reserve(d.size() + linha.size() * qsizetype(linhas));
    for (quint32 i = 0; i < linhas; ++i)
        d.append(linha);
    return d;
}

QString RecusaDoApply(TRemoteDataProvider& prov, const QByteArray& delta) {
    try {
        const TApplyResult r = prov.ApplyUpdates(delta, 0);
        return r.ErrorCount == 0 ? u"(aceito)"_s : r.Errors[0].Message;
    } catch (const ERemoteError& e) {
        return e.Message();
    }
}

class ConteudoDelta : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        c_ = new TCenarioEmpresas();
        c_->Executa(u"insert into IMAGENS (PK, CODIGO, DESCRICAO) values (901, 901, 'LOGO')"_s);
        // NINGUEM has company 1 and no form at all.
        for (const QString& sql :
             {u"insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (53, 'NINGUEM', 53, 'N', 'S')"_s,
              u"insert into USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) values (71, 53, 3, 'N')"_s,
              u"insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) values (73, 71, 1)"_s})
            c_->Executa(sql);
        DefineSenhaUsuario(c_->Servidor().Anexo(), u"NINGUEM"_s, u"Ninguem1"_s);
    }
    static void TearDownTestSuite() {
        delete c_;
        c_ = nullptr;
    }
    TCenarioEmpresas& C() { return *c_; }
    static TCenarioEmpresas* c_;
};

TCenarioEmpresas* ConteudoDelta::c_ = nullptr;

// A few kilobytes per row of fields the query never had would take gigabytes once built: the
// packet is refused by its field list, and the server neither grows nor stops serving others.
TEST_F(ConteudoDelta, FieldsTheQueryLacksAreRefusedBeforeTheRows) {
    QStringList campos;
    for (int i = 0; i < 65535; ++i)
        campos.append(u"F%1"_s.arg(i));
    const QByteArray forjado = DeltaDeNulos(campos, 200);
    auto s = C().EntraMaria(u"DMLib"_s, u"dspCadImagens"_s);
    const qint64 antes = MemoriaResidente();
    EXPECT_EQ(
        RecusaDoApply(*s->prov, forjado),
        u"O pacote de alterações traz campos que o provedor dspCadImagens não tem; nada foi gravado."_s);
    EXPECT_LT(MemoriaResidente() - antes, 50ll * 1024 * 1024);

    auto outro = C().EntraChefe(u"DMLib"_s, u"dspCadImagens"_s);
    TClientDataSet ds;
    TCenarioEmpresas::Abre(*outro->prov, ds, {{u"TipoSelect", 3}, {u"PK", 901}});
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(C().Conta(u"select count(*) from IMAGENS"_s), 1);
}

// Within the query's own fields, millions of rows of nulls cost the wire two bits a cell and the
// server far more: refused before any row is built.
TEST_F(ConteudoDelta, RowsThatWouldCostFarMoreThanThePacketAreRefused) {
    const QByteArray forjado = DeltaDeNulos({u"PK"_s, u"CODIGO"_s, u"DESCRICAO"_s, u"IMAGEM"_s}, 3000000);
    auto s = C().EntraMaria(u"DMLib"_s, u"dspCadImagens"_s);
    const qint64 antes = MemoriaResidente();
    EXPECT_EQ(RecusaDoApply(*s->prov, forjado), QString::fromUtf16(kDeltaGrandeDemais).arg(3000000));
    EXPECT_LT(MemoriaResidente() - antes, 50ll * 1024 * 1024);
    EXPECT_EQ(C().Conta(u"select count(*) from IMAGENS"_s), 1);
}

// Text that would be cut short at its NUL (or carries any other control character) is refused
// with the column's name; tab, line feed and carriage return are text like any other.
TEST_F(ConteudoDelta, ControlCharactersInTextAreRefused) {
    auto s = C().EntraMaria(u"DMLib"_s, u"dspCadImagens"_s);
    const auto grava = [&](const QString& descricao) {
        TClientDataSet ds;
        TCenarioEmpresas::Abre(*s->prov, ds, {{u"TipoSelect", 3}, {u"PK", 901}});
        EXPECT_EQ(ds.RecordCount(), 1);
        ds.Edit();
        ds.FieldByName(u"DESCRICAO"_s)->SetAsString(descricao);
        ds.Post();
        return RecusaDoApply(*s->prov, ds.Delta());
    };
    const QString recusa =
        u"O campo DESCRICAO contém caracteres de controle, que não são aceitos em textos; nada foi gravado."_s;
    for (const QString& texto : {u"LOGO\0NOVO"_s, u"LOGO\x1bNOVO"_s, u"LOGO\x7fNOVO"_s}) {
        EXPECT_EQ(grava(texto), recusa);
        EXPECT_EQ(C().Valor(u"select DESCRICAO from IMAGENS where PK = 901"_s).toString(), u"LOGO"_s);
    }
    EXPECT_EQ(grava(u"LOGO\tNOVO\r\nFIM"_s), u"(aceito)"_s);
    EXPECT_EQ(C().Valor(u"select DESCRICAO from IMAGENS where PK = 901"_s).toString(),
              u"LOGO\tNOVO\r\nFIM"_s);
}

// A hundred megabytes of new rows for the countries' register (4.3 GB once read, as the server
// read them before): from a user with no form it is refused for his rights before any row is
// built, from a clerk who may add countries for its size; neither makes the process grow by more
// than the packet's own trips over the wire (the client's copy and the server's frame).
TEST_F(ConteudoDelta, AHundredMegabyteDeltaIsRefusedBeforeItIsRead) {
    const QByteArray forjado = DeltaDeNulos({u"PK"_s, u"NOME"_s}, 100u * 1000 * 1000 / 3);
    ASSERT_GT(forjado.size(), 99ll * 1000 * 1000);
    struct Caso {
        const char* usuario;
        const char* senha;
        QString recusa;
    } const casos[] = {
        {"NINGUEM", "Ninguem1", QString::fromUtf16(kUsuarioSemDireito)},
        {"MARIA", "Certa1", QString::fromUtf16(kDeltaGrandeDemais).arg(100u * 1000 * 1000 / 3)},
    };
    for (const Caso& c : casos) {
        auto s = C().Entra(QString::fromLatin1(c.usuario), QString::fromLatin1(c.senha), u"DMCadPaises"_s,
                           u"dspPaises"_s);
        ZeraPico();
        const qint64 antes = PicoMemoria();
        EXPECT_EQ(RecusaDoApply(*s->prov, forjado), c.recusa) << c.usuario;
        const qint64 crescimento = PicoMemoria() - antes;
        std::cerr << c.usuario << ": pico +" << crescimento / (1024 * 1024) << " MB\n";
        EXPECT_LT(crescimento, 4 * forjado.size()) << c.usuario;
    }
    EXPECT_EQ(C().Conta(u"select count(*) from PAISES where NOME is null"_s), 0);
}

} // namespace
