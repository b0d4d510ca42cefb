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
#include "tests/support/SenhaTeste.h"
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

// Under AddressSanitizer freed blocks stay resident in its quarantine (256 MB unless told
// otherwise) before they are reused: a peak of resident memory may hold that much more.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kQuarentena = 256ll << 20;
#else
constexpr qint64 kQuarentena = 0;
#endif

// A delta as a clerk's client writes it for the contact types' register: `linhas` types renamed,
// each with the key and description of 30 letters it read (types the database does not have) and
// its new description of 30 letters.
QByteArray DeltaDeTiposRenomeados(quint32 linhas) {
    QByteArray d;
    const auto u16 = [&](quint16 v) { d.append(reinterpret_cast<const char*>(&v), 2); };
    const auto u32 = [&](quint32 v) { d.append(reinterpret_cast<const char*>(&v), 4); };
    const auto campo = [&](const QString& nome, int tipo, quint32 tamanho) {
        u16(quint16(nome.size()));
        d.append(reinterpret_cast<const char*>(nome.utf16()), nome.size() * 2);
        d.append(char(tipo));
        u32(tamanho);
        d.append(3, '\0');    // precision, scale, attributes
        d.append(char(3)); // written and compared by the provider
        u16(0);            // origin
    };
    const auto texto = [&](const QByteArray& latin1) {
        u32(quint32(latin1.size()) | 0x80000000u);
        d.append(latin1);
    };
    d.append("LMDD", 4);
    u16(1);
    u16(0);
    u16(2);
    campo(u"PK"_s, ftInteger, 0);
    campo(u"DESCRICAO"_s, ftString, 30);
    u32(linhas);
    d.reserve(d.size() + 140 * qsizetype(linhas));
    for (quint32 i = 0; i < linhas; ++i) {
        d.append(char(ukModify));
        d.append('\0'); // read: neither null
        u32(10000000 + i);
        texto(QByteArray("TIPO ") + QByteArray::number(i).rightJustified(25, '0'));
        d.append('\2'); // changed: the name
        d.append('\0'); // not to null
        texto(QByteArray("TIPO RENOMEADO ") + QByteArray::number(i).rightJustified(15, '0'));
    }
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
        senhateste::Define(c_->Servidor().Anexo(), u"NINGUEM"_s, u"Ninguem1"_s);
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
    EXPECT_LT(MemoriaResidente() - antes, 50ll * 1024 * 1024 + kQuarentena);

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
    EXPECT_LT(MemoriaResidente() - antes, 50ll * 1024 * 1024 + kQuarentena);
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

// A hundred megabytes of new rows for the contact types' register (4.3 GB once read, as the server
// read them before), from a user with no form and from a clerk who may add types: larger than
// any real delta, it is read through without being kept and refused with a message, before the
// provider sees it; the connection goes on. The process grows by the client's own copy of its
// frame, no more.
TEST_F(ConteudoDelta, AHundredMegabyteDeltaIsRefusedBeforeItIsRead) {
    const QByteArray forjado = DeltaDeNulos({u"PK"_s, u"DESCRICAO"_s}, 100u * 1000 * 1000 / 3);
    ASSERT_GT(forjado.size(), 99ll * 1000 * 1000);
    const QString recusa = u"Pacote de alterações de 95,4 MB recusado: o servidor recebe até 32,0 MB de "
                           u"alterações de uma vez. Grave as alterações em partes menores."_s;
    for (const auto& [usuario, senha] : {std::pair{"NINGUEM", "Ninguem1"}, std::pair{"MARIA", "Certa1"}}) {
        auto s = C().Entra(QString::fromLatin1(usuario), QString::fromLatin1(senha), u"DmCadTipoContato"_s,
                           u"dspCadTipoContato"_s);
        ZeraPico();
        const qint64 antes = PicoMemoria();
        EXPECT_EQ(RecusaDoApply(*s->prov, forjado), recusa) << usuario;
        const qint64 crescimento = PicoMemoria() - antes;
        std::cerr << usuario << ": pico +" << crescimento / (1024 * 1024) << " MB\n";
        EXPECT_LT(crescimento, forjado.size() + 50ll * 1024 * 1024 + kQuarentena) << usuario;
        // the same connection goes on: a small delta reaches the provider, which judges it
        EXPECT_EQ(RecusaDoApply(*s->prov, DeltaDeTiposRenomeados(1)),
                  usuario == std::string_view("NINGUEM")
                      ? QString::fromUtf16(kUsuarioSemDireito)
                      : u"O registro foi alterado por outro usuário. Consulte-o novamente."_s)
            << usuario;
    }
    EXPECT_EQ(C().Conta(u"select count(*) from TIPOCONTATOS where DESCRICAO is null"_s), 0);
}

// Thirty megabytes of renamed contact types, within what the server receives at once: from a user
// with no form they are refused for his rights before any row is read; from a clerk they are read
// whole (her first type is not in the database, so nothing is written). Read as cells, as the
// server once read it, the clerk's delta took twenty times its size; now the process, the client's
// copy and the server's frame included, grows by four or five times it. The bounds leave room for
// how the allocator happens to reuse what earlier tests freed.
TEST_F(ConteudoDelta, ALargeDeltaTakesAFewTimesItsSizeOnceRead) {
    const QByteArray delta = DeltaDeTiposRenomeados(420000);
    ASSERT_GT(delta.size(), 30ll * 1000 * 1000);
    ASSERT_LT(delta.size(), 32ll * 1024 * 1024);
    struct Caso {
        const char* usuario;
        const char* senha;
        QString recusa;
        qint64 limite;
    } const casos[] = {
        {"NINGUEM", "Ninguem1", QString::fromUtf16(kUsuarioSemDireito), 4 * delta.size()},
        {"MARIA", "Certa1", u"O registro foi alterado por outro usuário. Consulte-o novamente."_s,
         8 * delta.size()},
    };
    for (const Caso& c : casos) {
        auto s = C().Entra(QString::fromLatin1(c.usuario), QString::fromLatin1(c.senha),
                           u"DmCadTipoContato"_s, u"dspCadTipoContato"_s);
        ZeraPico();
        const qint64 antes = PicoMemoria();
        EXPECT_EQ(RecusaDoApply(*s->prov, delta), c.recusa) << c.usuario;
        const qint64 crescimento = PicoMemoria() - antes;
        std::cerr << c.usuario << ": pico +" << crescimento / (1024 * 1024) << " MB de um pacote de "
                  << delta.size() / (1024 * 1024) << " MB\n";
        EXPECT_LT(crescimento, c.limite + kQuarentena) << c.usuario;
    }
    EXPECT_EQ(
        C().Conta(u"select count(*) from TIPOCONTATOS where DESCRICAO starting with 'TIPO RENOMEADO'"_s), 0);
}

} // namespace
