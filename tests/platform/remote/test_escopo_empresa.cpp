// The company scope that the server enforces, through the host (ServerLumetra with its regions
// module, loaded from its library, over TLS): a user with the company right on company 1 only
// cannot read or write the regions of company 2 or of a group of companies he has no company in,
// whatever the client sends; a supervisor can.
#include "RemoteTestSupport.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/remote/RemoteDataProvider.h"
#include "tests/support/SenhaTeste.h"
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace remotetest;

namespace {

const QString kSemDireitoMaria = u"Usuário:MARIA sem direito a esta empresa..."_s;

// Companies 1 and 2 without a group, 3 in group 10, 4 in group 20; MARIA holds the company right
// on companies 1 and 4 (through her link to system 3), CHEFE is a general supervisor. One region
// per company or group.
QByteArray Dados() {
    const QByteArray maria = senhateste::Hash(u"Certa1");
    const QByteArray chefe = senhateste::Hash(u"Chefe1");
    return "EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN IN AUTONOMOUS TRANSACTION DO BEGIN "
           "INSERT INTO GRUPOEMPRESAS (PK, CODIGO, DESCRICAO) VALUES (10, 10, 'GRUPO NORTE'); "
           "INSERT INTO GRUPOEMPRESAS (PK, CODIGO, DESCRICAO) VALUES (20, 20, 'GRUPO SUL'); "
           "INSERT INTO EMPRESAS (PK, CODIGO, NOME) VALUES (1, 1, 'MATRIZ'); "
           "INSERT INTO EMPRESAS (PK, CODIGO, NOME) VALUES (2, 2, 'FILIAL'); "
           "INSERT INTO EMPRESAS (PK, CODIGO, NOME, FK_GRUPOEMPRESAS) VALUES (3, 3, 'NORTE', 10); "
           "INSERT INTO EMPRESAS (PK, CODIGO, NOME, FK_GRUPOEMPRESAS) VALUES (4, 4, 'SUL', 20); "
           "INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) "
           "  VALUES (50, 'MARIA', 50, 'N', 'S'); "
           "INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) "
           "  VALUES (51, 'CHEFE', 51, 'S', 'S'); "
           // The hashes live in the secrets' table, beside the users' rows.
           "INSERT INTO SEGREDOSUSUARIOS (PK, SENHAHASH) VALUES (50, '" +
           maria +
           "'); "
           "INSERT INTO SEGREDOSUSUARIOS (PK, SENHAHASH) VALUES (51, '" +
           chefe +
           "'); "
           "INSERT INTO USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) VALUES (60, 50, 3, "
           "'N'); "
           "INSERT INTO EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) VALUES (61, 60, 1); "
           "INSERT INTO EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) VALUES (62, 60, 4); "
           // MARIA is granted the forms that save through the providers used here.
           "INSERT INTO FORMS (PK, FK_SISTEMAS, NOMEINTERNO) SELECT GEN_ID(G_FORMS, 1), 3, N.NOME FROM "
           "  (SELECT 'CadRegiao' AS NOME FROM RDB$DATABASE UNION ALL SELECT 'CadHistorico' FROM RDB$DATABASE "
           "   UNION ALL SELECT 'CadGrupoEntidades' FROM RDB$DATABASE) N "
           "  WHERE NOT EXISTS (SELECT 1 FROM FORMS F WHERE F.FK_SISTEMAS = 3 "
           "    AND UPPER(F.NOMEINTERNO) = UPPER(N.NOME)); "
           "INSERT INTO FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, EXCLUE, IMPRIME) "
           "  SELECT GEN_ID(G_FORMSUSUARIO, 1), 60, F.PK, 'S', 'S', 'S', 'S', 'S' FROM FORMS F "
           "  WHERE F.FK_SISTEMAS = 3 AND NOT EXISTS (SELECT 1 FROM FORMSUSUARIO FU "
           "    WHERE FU.FK_USUARIOSPORSISTEMA = 60 AND FU.FK_FORMS = F.PK); "
           "INSERT INTO REGIAO (PK, FK_EMPRESAS, CODREGIAO, DESCRICAO) VALUES (1, 1, 1, 'CENTRO'); "
           "INSERT INTO REGIAO (PK, FK_EMPRESAS, CODREGIAO, DESCRICAO) VALUES (2, 2, 1, 'LITORAL'); "
           "INSERT INTO REGIAO (PK, FK_GRUPOEMPRESAS, CODREGIAO, DESCRICAO) VALUES (3, 10, 1, 'SERRA'); "
           "INSERT INTO REGIAO (PK, FK_GRUPOEMPRESAS, CODREGIAO, DESCRICAO) VALUES (4, 20, 1, 'PAMPA'); "
           "INSERT INTO HISTORICO (PK, FK_EMPRESAS, CODIGOHISTORICO, DESCRICAO) VALUES (1, 1, 10, "
           "'ALUGUEL'); "
           "INSERT INTO GRUPOENTIDADES (PK, CODIGOGRUPO, DESCRICAO, FK_EMPRESAS) VALUES (1, 1, 'VAREJO', 1); "
           "INSERT INTO GRUPOENTIDADES (PK, CODIGOGRUPO, DESCRICAO, FK_EMPRESAS) VALUES (2, 1, 'VAREJO', 2); "
           "END N = 1; SUSPEND; END";
}

class EscopoEmpresa : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(s_.Conta(Dados().constData()), 1); }

    // A connection of its own for `usuario`, and the regions module through it.
    struct TSessao {
        TCvSocketConnection conexao;
        TCvSharedConnection modulo;
        std::unique_ptr<TRemoteDataProvider> prov;
        ~TSessao() {
            modulo.Close();
            conexao.Close();
        }
    };
    std::unique_ptr<TSessao> Entra(const QString& usuario, const QString& senha,
                                   const QString& modulo = u"DmCadRegiao"_s,
                                   const QString& provedor = u"dspCadRegiao"_s) {
        auto s = std::make_unique<TSessao>();
        s->conexao.Address = u"127.0.0.1"_s;
        s->conexao.Port = s_.Porta();
        s->conexao.ServerName = u"ServerLumetra.rDmLumetra"_s;
        s->conexao.ServerGUID = u"{C5740ED1-3AE7-4A59-988F-1063684911E3}"_s;
        s->conexao.Tls.TrustedCertificateFile = Certificate().Cert;
        s->conexao.Login(usuario, senha);
        s->modulo.ParentConnection = &s->conexao;
        s->modulo.ChildName = modulo;
        s->prov = std::make_unique<TRemoteDataProvider>(&s->modulo, provedor);
        return s;
    }

    // The rows of a company or group (TipoSelect 4: every row of the scope), with the
    // parameter list of the server's query; `renomeia` gives the entries other names.
    static void Abre(TSessao& s, TClientDataSet& ds, QVariant empresa, QVariant grupo, bool renomeia = false,
                     TFieldType tipoEmpresa = ftInteger) {
        ds.SetProvider(s.prov.get());
        int n = 0;
        for (const TRemoteParam& p : s.modulo.AS_GetParams(s.prov->ProviderName())) {
            ds.Params().CreateParam(n == 1 ? tipoEmpresa : ftInteger,
                                    renomeia ? u"VALOR%1"_s.arg(n) : p.Name);
            ++n;
        }
        // Entries 1 and 2 are the first FK_GRUPOEMPRESAS and FK_EMPRESAS markers, 3 TipoSelect.
        ds.Params()[0].SetValue(grupo);
        ds.Params()[1].SetValue(empresa);
        ds.Params()[2].SetAsInteger(4);
        ds.Open();
    }

    static QList<int> Pks(TClientDataSet& ds) {
        QList<int> pks;
        for (ds.First(); !ds.Eof(); ds.Next())
            pks.append(ds.FieldByName(u"PK")->AsInteger());
        return pks;
    }

    TServidorLumetra s_;
};

TEST_F(EscopoEmpresa, ReadingIsLimitedToTheUsersCompaniesAndGroups) {
    struct Case {
        const char* usuario;
        QVariant empresa;
        QVariant grupo;
        bool renomeia;
        QList<int> esperado; // empty: refused
        TFieldType tipoEmpresa = ftInteger;
    };
    const QVariant nulo;
    const Case cases[] = {
        {"MARIA", 1, nulo, false, {1}},
        {"MARIA", 1, 0, false, {1}},     // 0: no group
        {"MARIA", 2, nulo, false, {}},   // another company
        {"MARIA", nulo, 10, false, {}},  // a group of a company she holds no right on
        {"MARIA", nulo, 20, false, {4}}, // the group of her company 4
        {"MARIA", 2, nulo, true, {}},    // values bind by position: other names do not help
        {"MARIA", u"2"_s, nulo, false, {}},
        {"MARIA", 2.0, nulo, false, {}, ftFloat},
        {"MARIA", 1.5, nulo, false, {}, ftFloat}, // no key: the database would round it to 2
        {"CHEFE", 2, nulo, false, {2}},
        {"CHEFE", nulo, 10, false, {3}},
    };
    for (const auto& c : cases) {
        const QString usuario = QString::fromLatin1(c.usuario);
        auto s = Entra(usuario, usuario == QLatin1String("MARIA") ? u"Certa1"_s : u"Chefe1"_s);
        TClientDataSet ds(u"cdsRegiao"_s);
        const std::string rotulo =
            (usuario + u' ' + c.empresa.toString() + u'/' + c.grupo.toString()).toStdString();
        if (c.esperado.isEmpty()) {
            try {
                Abre(*s, ds, c.empresa, c.grupo, c.renomeia, c.tipoEmpresa);
                ADD_FAILURE() << "leu: " << rotulo;
            } catch (const ERemoteError& e) {
                EXPECT_EQ(e.Message(), kSemDireitoMaria) << rotulo;
            }
        } else {
            Abre(*s, ds, c.empresa, c.grupo, c.renomeia, c.tipoEmpresa);
            EXPECT_EQ(Pks(ds), c.esperado) << rotulo;
        }
    }
}

TEST_F(EscopoEmpresa, WritingAnotherCompanysRowIsRefused) {
    auto maria = Entra(u"MARIA"_s, u"Certa1"_s);
    TClientDataSet ds(u"cdsRegiao"_s);
    Abre(*maria, ds, 1, QVariant());
    struct Case {
        const char* nome;
        int empresa;
        int grupo; // 0: none
        bool aceito;
    };
    const Case cases[] = {
        {"OUTRA EMPRESA", 2, 0, false},
        {"OUTRO GRUPO", 0, 10, false},
        {"DO GRUPO DELA", 0, 20, true},
        {"DA EMPRESA DELA", 1, 0, true},
    };
    int pk = 100;
    for (const auto& c : cases) {
        ds.Append();
        ds.FieldByName(u"PK")->SetAsInteger(++pk);
        ds.FieldByName(u"CODREGIAO")->SetAsInteger(pk);
        ds.FieldByName(u"DESCRICAO")->SetAsString(QString::fromLatin1(c.nome));
        if (c.empresa) ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(c.empresa);
        if (c.grupo) ds.FieldByName(u"FK_GRUPOEMPRESAS")->SetAsInteger(c.grupo);
        ds.Post();
        const TApplyResult r = maria->prov->ApplyUpdates(ds.Delta(), 0);
        if (c.aceito) {
            EXPECT_EQ(r.ErrorCount, 0) << c.nome;
            ds.MergeChangeLog();
        } else {
            ASSERT_EQ(r.ErrorCount, 1) << c.nome;
            EXPECT_EQ(r.Errors[0].Message, kSemDireitoMaria) << c.nome;
            ds.CancelUpdates();
        }
        EXPECT_EQ(
            s_.Conta(
                QByteArray("select count(*) from REGIAO where PK = " + QByteArray::number(pk)).constData()),
            c.aceito ? 1 : 0)
            << c.nome;
    }

    // Her own row may not be moved into another company.
    ASSERT_TRUE(ds.Locate(u"PK"_s, 1));
    ds.Edit();
    ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(2);
    ds.Post();
    const TApplyResult r = maria->prov->ApplyUpdates(ds.Delta(), 0);
    ASSERT_EQ(r.ErrorCount, 1);
    EXPECT_EQ(r.Errors[0].Message, kSemDireitoMaria);
    EXPECT_EQ(s_.Conta("select FK_EMPRESAS from REGIAO where PK = 1"), 1);

    // The supervisor may.
    auto chefe = Entra(u"CHEFE"_s, u"Chefe1"_s);
    TClientDataSet dc(u"cdsRegiao"_s);
    Abre(*chefe, dc, 2, QVariant());
    dc.Append();
    dc.FieldByName(u"PK")->SetAsInteger(200);
    dc.FieldByName(u"CODREGIAO")->SetAsInteger(2);
    dc.FieldByName(u"DESCRICAO")->SetAsString(u"DA FILIAL"_s);
    dc.FieldByName(u"FK_EMPRESAS")->SetAsInteger(2);
    dc.Post();
    EXPECT_EQ(chefe->prov->ApplyUpdates(dc.Delta(), 0).ErrorCount, 0);
    EXPECT_EQ(s_.Conta("select count(*) from REGIAO where PK = 200 and FK_EMPRESAS = 2"), 1);
}

// A client that claims another company's row is its own (its key with her company) changes or
// deletes nothing: the row is found only if it still holds the company the client named.
TEST_F(EscopoEmpresa, AForgedRowOfAnotherCompanyIsNotWritten) {
    auto maria = Entra(u"MARIA"_s, u"Certa1"_s);
    for (const bool apaga : {false, true}) {
        TClientDataSet lida(u"cdsRegiao"_s);
        Abre(*maria, lida, 1, QVariant());
        // Her own row 1, made to say it is row 2 of company 2 as it is, but for its company.
        TClientDataSet forjada(u"cdsRegiao"_s);
        forjada.SetData(lida.Data());
        forjada.Edit();
        forjada.FieldByName(u"PK")->SetAsInteger(2);
        forjada.FieldByName(u"DESCRICAO")->SetAsString(u"LITORAL"_s);
        forjada.Post();
        forjada.MergeChangeLog();
        if (apaga) {
            forjada.Delete();
        } else {
            forjada.Edit();
            forjada.FieldByName(u"DESCRICAO")->SetAsString(u"TOMADA"_s);
            forjada.Post();
        }
        const TApplyResult r = maria->prov->ApplyUpdates(forjada.Delta(), 0);
        // The row as stored (by its key) is company 2's: refused for the company before anything.
        ASSERT_EQ(r.ErrorCount, 1) << apaga;
        EXPECT_EQ(r.Errors[0].Message, kSemDireitoMaria) << apaga;
        EXPECT_EQ(s_.Conta("select count(*) from REGIAO where PK = 2 and DESCRICAO = 'LITORAL' and "
                           "FK_EMPRESAS = 2"),
                  1)
            << apaga;
    }
}

// A packet of many rows is checked by ranges of keys: one forged row among 300 of her company
// refuses the whole packet and none of its rows is written, whether the other company's key it
// names falls in the first range read, inside the run of her keys or far past them; the same
// packet without it is written whole.
TEST_F(EscopoEmpresa, AForgedRowAmongManyRefusesTheWholePacket) {
    // 300 more of company 1, numbered by the rows of a system table (the query would take a
    // block's ":I" for a parameter of its own), and two more of company 2: one next to them, one
    // far away
    ASSERT_EQ(s_.Conta("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN IN AUTONOMOUS TRANSACTION DO BEGIN "
                       "INSERT INTO REGIAO (PK, FK_EMPRESAS, CODREGIAO, DESCRICAO) "
                       "SELECT 999 + R, 1, 999 + R, 'NOVA' FROM "
                       "(SELECT ROW_NUMBER() OVER () AS R FROM RDB$RELATION_FIELDS) WHERE R <= 300; "
                       "INSERT INTO REGIAO (PK, FK_EMPRESAS, CODREGIAO, DESCRICAO) VALUES (1300, 2, 2, 'VIZINHA'); "
                       "INSERT INTO REGIAO (PK, FK_EMPRESAS, CODREGIAO, DESCRICAO) VALUES (5000, 2, 3, 'LONGE'); "
                       "END N = 1; SUSPEND; END"),
              1);
    auto maria = Entra(u"MARIA"_s, u"Certa1"_s);
    const struct {
        const char* nome;
        int chaveDeOutra; // her row 1290 made to say it is this row of company 2, as it is stored
        int codigo;       // but for its company
        const char* descricao;
        bool movidaParaOutra; // her row 1290 moved to company 2
    } casos[] = {
        {"chave da primeira faixa", 2, 1, "LITORAL", false},
        {"chave no meio das dela", 1300, 2, "VIZINHA", false},
        {"chave afastada", 5000, 3, "LONGE", false},
        {"movida para a outra", 0, 0, nullptr, true},
        {"nenhuma", 0, 0, nullptr, false},
    };
    for (const auto& c : casos) {
        TClientDataSet lida(u"cdsRegiao"_s);
        Abre(*maria, lida, 1, QVariant());
        ASSERT_EQ(Pks(lida).size(), 301);
        TClientDataSet ds(u"cdsRegiao"_s);
        ds.SetData(lida.Data());
        if (c.chaveDeOutra) {
            ASSERT_TRUE(ds.Locate(u"PK"_s, 1290));
            ds.Edit();
            ds.FieldByName(u"PK")->SetAsInteger(c.chaveDeOutra);
            ds.FieldByName(u"CODREGIAO")->SetAsInteger(c.codigo);
            ds.FieldByName(u"DESCRICAO")->SetAsString(QString::fromLatin1(c.descricao));
            ds.Post();
            ds.MergeChangeLog();
        }
        for (ds.First(); !ds.Eof(); ds.Next()) {
            ds.Edit();
            ds.FieldByName(u"DESCRICAO")->SetAsString(u"TROCADA"_s);
            if (c.movidaParaOutra && ds.FieldByName(u"PK")->AsInteger() == 1290)
                ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(2);
            ds.Post();
        }
        const TApplyResult r = maria->prov->ApplyUpdates(ds.Delta(), -1);
        if (!c.chaveDeOutra && !c.movidaParaOutra) {
            EXPECT_EQ(r.ErrorCount, 0);
            EXPECT_EQ(s_.Conta("select count(*) from REGIAO where DESCRICAO = 'TROCADA' and FK_EMPRESAS = 1"), 301);
            continue;
        }
        ASSERT_EQ(r.ErrorCount, 1) << c.nome;
        EXPECT_EQ(r.Errors[0].Message, kSemDireitoMaria) << c.nome;
        EXPECT_EQ(s_.Conta("select count(*) from REGIAO where DESCRICAO = 'TROCADA'"), 0) << c.nome;
        EXPECT_EQ(s_.Conta("select count(*) from REGIAO where FK_EMPRESAS = 2 and DESCRICAO in ('LITORAL', "
                           "'VIZINHA', 'LONGE') and PK in (2, 1300, 5000)"),
                  3)
            << c.nome;
    }
}

// The nested rows of many masters are checked together, by the ranges of all their keys: one of
// them, under a late master, made to say it is another company's nested row as stored, refuses
// the whole packet, and no nested row of any master is changed; the same packet without it is
// written whole.
TEST_F(EscopoEmpresa, AForgedNestedRowUnderOneOfManyMastersRefusesThePacket) {
    ASSERT_EQ(s_.Conta("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN IN AUTONOMOUS TRANSACTION DO BEGIN "
                       "INSERT INTO HISTORICO (PK, FK_EMPRESAS, CODIGOHISTORICO, DESCRICAO) VALUES (2, 2, 20, 'FRETE'); "
                       "INSERT INTO HISTORICO (PK, FK_EMPRESAS, CODIGOHISTORICO, DESCRICAO) VALUES (3, 1, 30, 'LUZ'); "
                       "INSERT INTO GRUPOENTIDADES (PK, CODIGOGRUPO, DESCRICAO, FK_EMPRESAS) "
                       "SELECT 99 + R, 99 + R, 'ATACADO', 1 FROM "
                       "(SELECT ROW_NUMBER() OVER () AS R FROM RDB$RELATION_FIELDS) WHERE R <= 40; "
                       "INSERT INTO HISTORICOSGRUPOENTIDADES (PK, FK_GRUPOENTIDADES, FK_HISTORICO) "
                       "SELECT 1000 + PK, PK, 1 FROM GRUPOENTIDADES WHERE PK >= 100; "
                       "INSERT INTO HISTORICOSGRUPOENTIDADES (PK, FK_GRUPOENTIDADES, FK_HISTORICO) VALUES (1140, 2, 2); "
                       "END N = 1; SUSPEND; END"),
              1);
    auto maria = Entra(u"MARIA"_s, u"Certa1"_s, u"DmCadGrupoEntidades"_s, u"dspCadGrupoEntidades"_s);
    for (const bool forjada : {true, false}) {
        TClientDataSet lido(u"cdsGrupoEntidades"_s);
        Abre(*maria, lido, 1, QVariant());
        ASSERT_EQ(Pks(lido).size(), 41);
        TClientDataSet ds(u"cdsGrupoEntidades"_s);
        ds.SetData(lido.Data());
        TClientDataSet historicos(u"cdsHistoricos"_s);
        historicos.SetDataSetField(ds.FieldByName(u"qHistoricosGrupoEntidades"));
        if (forjada) {
            // master 138's nested row 1138 made to say it is row 1140 of company 2's master
            ASSERT_TRUE(ds.Locate(u"PK"_s, 138));
            ASSERT_TRUE(historicos.Locate(u"PK"_s, 1138));
            historicos.Edit();
            historicos.FieldByName(u"PK")->SetAsInteger(1140);
            historicos.FieldByName(u"FK_HISTORICO")->SetAsInteger(2);
            historicos.Post();
            ds.MergeChangeLog();
        }
        for (ds.First(); !ds.Eof(); ds.Next())
            for (historicos.First(); !historicos.Eof(); historicos.Next()) {
                historicos.Edit();
                historicos.FieldByName(u"FK_HISTORICO")->SetAsInteger(3);
                historicos.Post();
            }
        const TApplyResult r = maria->prov->ApplyUpdates(ds.Delta(), -1);
        if (forjada) {
            ASSERT_EQ(r.ErrorCount, 1);
            EXPECT_EQ(r.Errors[0].Message, kSemDireitoMaria);
            EXPECT_EQ(s_.Conta("select count(*) from HISTORICOSGRUPOENTIDADES where FK_HISTORICO = 3"), 0);
            EXPECT_EQ(s_.Conta("select count(*) from HISTORICOSGRUPOENTIDADES where PK = 1140 and "
                               "FK_GRUPOENTIDADES = 2 and FK_HISTORICO = 2"),
                      1);
        } else {
            EXPECT_EQ(r.ErrorCount, 0);
            EXPECT_EQ(s_.Conta("select count(*) from HISTORICOSGRUPOENTIDADES where FK_HISTORICO = 3"), 40);
        }
    }
}

// New nested rows under many masters are judged by the rows they name, read together by ranges
// of the keys all of them name: one naming another company's history, under the first, a middle,
// the 39th or the last of 40 masters, with a key before hers, next to them or far past them,
// refuses the whole packet, and the error names that row (as a failure of its own write names
// it); the masters may be new in the same packet, written before their nested rows are judged.
// The same packets without it are written whole.
TEST_F(EscopoEmpresa, AForgedReferenceAmongManyNewNestedRowsRefusesThePacket) {
    ASSERT_EQ(s_.Conta("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN IN AUTONOMOUS TRANSACTION DO BEGIN "
                       "INSERT INTO HISTORICO (PK, FK_EMPRESAS, CODIGOHISTORICO, DESCRICAO) VALUES (2, 2, 20, 'FRETE'); "
                       "INSERT INTO HISTORICO (PK, FK_EMPRESAS, CODIGOHISTORICO, DESCRICAO) "
                       "VALUES (3040, 2, 3040, 'VIZINHO'); "
                       "INSERT INTO HISTORICO (PK, FK_EMPRESAS, CODIGOHISTORICO, DESCRICAO) VALUES (9000, 2, 9000, 'LONGE'); "
                       "INSERT INTO HISTORICO (PK, FK_EMPRESAS, CODIGOHISTORICO, DESCRICAO) "
                       "SELECT 2999 + R, 1, 2999 + R, 'DELA' FROM "
                       "(SELECT ROW_NUMBER() OVER () AS R FROM RDB$RELATION_FIELDS) WHERE R <= 40; "
                       "INSERT INTO GRUPOENTIDADES (PK, CODIGOGRUPO, DESCRICAO, FK_EMPRESAS) "
                       "SELECT 99 + R, 99 + R, 'ATACADO', 1 FROM "
                       "(SELECT ROW_NUMBER() OVER () AS R FROM RDB$RELATION_FIELDS) WHERE R <= 40; "
                       "END N = 1; SUSPEND; END"),
              1);
    auto maria = Entra(u"MARIA"_s, u"Certa1"_s, u"DmCadGrupoEntidades"_s, u"dspCadGrupoEntidades"_s);
    constexpr int kSemHistorico = 777777; // names no row: the row's own write fails
    // Masters 100..139 as stored (or new masters 200..239), each with a new nested row naming
    // her history 3000 + its place, but the one at `posicao`, which names `historico`.
    const auto aplica = [&](bool mestresNovos, int posicao, int historico) {
        TClientDataSet lido(u"cdsGrupoEntidades"_s);
        Abre(*maria, lido, 1, QVariant());
        TClientDataSet ds(u"cdsGrupoEntidades"_s);
        ds.SetData(lido.Data());
        TClientDataSet historicos(u"cdsHistoricos"_s);
        historicos.SetDataSetField(ds.FieldByName(u"qHistoricosGrupoEntidades"));
        for (int p = 0; p < 40; ++p) {
            const int mestre = (mestresNovos ? 200 : 100) + p;
            if (mestresNovos) {
                ds.Append();
                ds.FieldByName(u"PK")->SetAsInteger(mestre);
                ds.FieldByName(u"CODIGOGRUPO")->SetAsInteger(mestre);
                ds.FieldByName(u"DESCRICAO")->SetAsString(u"NOVO"_s);
                ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
                ds.Post();
            } else {
                EXPECT_TRUE(ds.Locate(u"PK"_s, mestre)) << mestre;
            }
            historicos.Append();
            historicos.FieldByName(u"PK")->SetAsInteger(5000 + p);
            historicos.FieldByName(u"FK_GRUPOENTIDADES")->SetAsInteger(mestre);
            historicos.FieldByName(u"FK_HISTORICO")->SetAsInteger(p == posicao ? historico : 3000 + p);
            historicos.Post();
        }
        return maria->prov->ApplyUpdates(ds.Delta(), -1);
    };
    const struct {
        const char* nome;
        bool mestresNovos;
        int posicao; // -1: none forged
        int historico;
    } casos[] = {
        {"primeira, chave antes das dela", false, 0, 2},
        {"no meio, chave vizinha", false, 20, 3040},
        {"sob o 39o de 40, chave afastada", false, 38, 9000},
        {"ultima, chave vizinha", false, 39, 3040},
        {"sob o 39o de 40 mestres novos", true, 38, 3040},
        {"nenhuma", false, -1, 0},
        {"nenhuma, mestres novos", true, -1, 0},
    };
    for (const auto& c : casos) {
        const TApplyResult r = aplica(c.mestresNovos, c.posicao, c.historico);
        if (c.posicao < 0) {
            EXPECT_EQ(r.ErrorCount, 0) << c.nome;
            EXPECT_EQ(s_.Conta("select count(*) from HISTORICOSGRUPOENTIDADES where PK between 5000 and 5039 "
                               "and FK_HISTORICO = PK - 2000"),
                      40)
                << c.nome;
            EXPECT_EQ(s_.Conta("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN IN AUTONOMOUS TRANSACTION DO BEGIN "
                               "DELETE FROM HISTORICOSGRUPOENTIDADES WHERE PK >= 5000; "
                               "DELETE FROM GRUPOENTIDADES WHERE PK >= 200; END N = 1; SUSPEND; END"),
                      1);
            continue;
        }
        ASSERT_EQ(r.ErrorCount, 1) << c.nome;
        EXPECT_EQ(r.Errors[0].Message, kSemDireitoMaria) << c.nome;
        EXPECT_EQ(s_.Conta("select count(*) from HISTORICOSGRUPOENTIDADES where PK >= 5000"), 0) << c.nome;
        EXPECT_EQ(s_.Conta("select count(*) from GRUPOENTIDADES where PK >= 200"), 0) << c.nome;
        const TApplyResult propria = aplica(c.mestresNovos, c.posicao, kSemHistorico);
        ASSERT_EQ(propria.ErrorCount, 1) << c.nome;
        EXPECT_NE(propria.Errors[0].Message, kSemDireitoMaria) << c.nome;
        EXPECT_EQ(r.Errors[0].RowIndex, propria.Errors[0].RowIndex) << c.nome;
    }
}

// The rows of a level are judged as stored after their writes once the level's rows are written,
// by ranges of keys: a row that the database moves to another company, when it is written (a
// trigger of its own) or when a later row of the packet is written (that row's trigger), refuses
// the whole packet wherever it stands, and the error names that row as the check of its values
// names it, alone (a later row that fails would not have been written); no row of the packet
// stays written.
TEST_F(EscopoEmpresa, ARowTheDatabaseMovesToAnotherCompanyRefusesThePacket) {
    ASSERT_EQ(s_.Conta("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN IN AUTONOMOUS TRANSACTION DO BEGIN "
                       "INSERT INTO REGIAO (PK, FK_EMPRESAS, CODREGIAO, DESCRICAO) "
                       "SELECT 999 + R, 1, 999 + R, 'NOVA' FROM "
                       "(SELECT ROW_NUMBER() OVER () AS R FROM RDB$RELATION_FIELDS) WHERE R <= 300; "
                       // a code company 2 has not: the row may stand in company 2
                       "UPDATE REGIAO SET CODREGIAO = 999 WHERE PK = 1; "
                       "END "
                       "EXECUTE STATEMENT 'CREATE TRIGGER TG_TESTE_MUDA FOR REGIAO BEFORE UPDATE AS BEGIN "
                       "IF (NEW.DESCRICAO = ''MUDA'') THEN NEW.FK_EMPRESAS = 2; END' WITH AUTONOMOUS TRANSACTION; "
                       "EXECUTE STATEMENT 'CREATE TRIGGER TG_TESTE_LEVA FOR REGIAO AFTER UPDATE AS BEGIN "
                       "IF (NEW.DESCRICAO = ''LEVA'') THEN UPDATE REGIAO SET FK_EMPRESAS = 2 WHERE PK = NEW.PK - 1; "
                       "END' WITH AUTONOMOUS TRANSACTION; "
                       "N = 1; SUSPEND; END"),
              1);
    auto maria = Entra(u"MARIA"_s, u"Certa1"_s);
    // Her 301 rows renamed, but row `pk`, which takes `descricao`; `empresa` moves row `pk` to
    // that company by its own value; row `falha` takes the code of the row after it.
    const auto aplica = [&](int pk, const QString& descricao, int empresa, int falha = 0) {
        TClientDataSet lida(u"cdsRegiao"_s);
        Abre(*maria, lida, 1, QVariant());
        EXPECT_EQ(Pks(lida).size(), 301);
        TClientDataSet ds(u"cdsRegiao"_s);
        ds.SetData(lida.Data());
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const bool essa = ds.FieldByName(u"PK")->AsInteger() == pk;
            ds.Edit();
            ds.FieldByName(u"DESCRICAO")->SetAsString(essa && !descricao.isEmpty() ? descricao : u"TROCADA"_s);
            if (essa && empresa) ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(empresa);
            if (ds.FieldByName(u"PK")->AsInteger() == falha) ds.FieldByName(u"CODREGIAO")->SetAsInteger(falha + 1);
            ds.Post();
        }
        return maria->prov->ApplyUpdates(ds.Delta(), -1);
    };
    const struct {
        const char* nome;
        int pk; // the row that takes the description
        const char* descricao;
        int recusada; // the row moved to company 2
        int falha = 0;
    } casos[] = {
        {"a primeira, por seu gatilho", 1, "MUDA", 1},
        {"no meio, por seu gatilho", 1150, "MUDA", 1150},
        {"a ultima, por seu gatilho", 1299, "MUDA", 1299},
        {"a anterior, pelo gatilho de uma linha posterior", 1151, "LEVA", 1150},
        {"no meio, antes de uma linha que falha", 1150, "MUDA", 1150, 1200},
        {"nenhuma", 0, "", 0},
    };
    for (const auto& c : casos) {
        const TApplyResult r = aplica(c.pk, QString::fromLatin1(c.descricao), 0, c.falha);
        if (c.recusada == 0) {
            EXPECT_EQ(r.ErrorCount, 0) << c.nome;
            EXPECT_EQ(s_.Conta("select count(*) from REGIAO where FK_EMPRESAS = 1 and DESCRICAO <> 'NOVA' and "
                               "DESCRICAO <> 'CENTRO'"),
                      301)
                << c.nome;
            EXPECT_EQ(s_.Conta("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN IN AUTONOMOUS TRANSACTION DO "
                               "UPDATE REGIAO SET DESCRICAO = 'NOVA' WHERE FK_EMPRESAS = 1; N = 1; SUSPEND; END"),
                      1);
            continue;
        }
        ASSERT_EQ(r.ErrorCount, 1) << c.nome;
        EXPECT_EQ(r.Errors[0].Message, kSemDireitoMaria) << c.nome;
        EXPECT_EQ(s_.Conta("select count(*) from REGIAO where FK_EMPRESAS = 1"), 301) << c.nome;
        EXPECT_EQ(s_.Conta("select count(*) from REGIAO where DESCRICAO in ('TROCADA', 'MUDA', 'LEVA')"), 0)
            << c.nome;
        // the same row moved by its own value is refused by the check of its values
        const TApplyResult porValor = aplica(c.recusada, QString(), 2);
        ASSERT_EQ(porValor.ErrorCount, 1) << c.nome;
        EXPECT_EQ(r.Errors[0].RowIndex, porValor.Errors[0].RowIndex) << c.nome;
        EXPECT_EQ(s_.Conta("select count(*) from REGIAO where FK_EMPRESAS = 1"), 301) << c.nome;
    }
}

// A changed row names its references as stored after its write: the rows it names are read again
// for the check made once the level is written, as they stand then. A nested row, under the 39th
// of 40 masters, that comes to name a history of hers which its own write (a trigger) moves to
// another company refuses the packet; without the move the packet is written whole.
TEST_F(EscopoEmpresa, ARowNamingARowItsWriteMovesToAnotherCompanyRefusesThePacket) {
    ASSERT_EQ(s_.Conta("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN IN AUTONOMOUS TRANSACTION DO BEGIN "
                       "INSERT INTO HISTORICO (PK, FK_EMPRESAS, CODIGOHISTORICO, DESCRICAO) "
                       "SELECT 2999 + R, 1, 2999 + R, 'DELA' FROM "
                       "(SELECT ROW_NUMBER() OVER () AS R FROM RDB$RELATION_FIELDS) WHERE R <= 40; "
                       "INSERT INTO GRUPOENTIDADES (PK, CODIGOGRUPO, DESCRICAO, FK_EMPRESAS) "
                       "SELECT 99 + R, 99 + R, 'ATACADO', 1 FROM "
                       "(SELECT ROW_NUMBER() OVER () AS R FROM RDB$RELATION_FIELDS) WHERE R <= 40; "
                       "INSERT INTO HISTORICOSGRUPOENTIDADES (PK, FK_GRUPOENTIDADES, FK_HISTORICO) "
                       "SELECT 1000 + PK, PK, 1 FROM GRUPOENTIDADES WHERE PK >= 100; "
                       "END "
                       "EXECUTE STATEMENT 'CREATE TRIGGER TG_TESTE_LEVA_HISTORICO FOR HISTORICOSGRUPOENTIDADES "
                       "AFTER UPDATE AS BEGIN IF (NEW.FK_HISTORICO = 3038) THEN "
                       "UPDATE HISTORICO SET FK_EMPRESAS = 2 WHERE PK = NEW.FK_HISTORICO; END' "
                       "WITH AUTONOMOUS TRANSACTION; "
                       "N = 1; SUSPEND; END"),
              1);
    auto maria = Entra(u"MARIA"_s, u"Certa1"_s, u"DmCadGrupoEntidades"_s, u"dspCadGrupoEntidades"_s);
    for (const bool move : {true, false}) {
        TClientDataSet lido(u"cdsGrupoEntidades"_s);
        Abre(*maria, lido, 1, QVariant());
        TClientDataSet ds(u"cdsGrupoEntidades"_s);
        ds.SetData(lido.Data());
        TClientDataSet historicos(u"cdsHistoricos"_s);
        historicos.SetDataSetField(ds.FieldByName(u"qHistoricosGrupoEntidades"));
        for (int p = 0; p < 40; ++p) {
            ASSERT_TRUE(ds.Locate(u"PK"_s, 100 + p));
            ASSERT_TRUE(historicos.Locate(u"PK"_s, 1100 + p));
            historicos.Edit();
            // the 39th's history 3038 moves to company 2 when a row comes to name it
            historicos.FieldByName(u"FK_HISTORICO")->SetAsInteger(p == 38 && !move ? 3039 : 3000 + p);
            historicos.Post();
        }
        const TApplyResult r = maria->prov->ApplyUpdates(ds.Delta(), -1);
        if (move) {
            ASSERT_EQ(r.ErrorCount, 1);
            EXPECT_EQ(r.Errors[0].Message, kSemDireitoMaria);
            EXPECT_EQ(s_.Conta("select count(*) from HISTORICOSGRUPOENTIDADES where FK_HISTORICO = 1"), 40);
            EXPECT_EQ(s_.Conta("select FK_EMPRESAS from HISTORICO where PK = 3038"), 1);
        } else {
            EXPECT_EQ(r.ErrorCount, 0);
            EXPECT_EQ(s_.Conta("select count(*) from HISTORICOSGRUPOENTIDADES where FK_HISTORICO >= 3000"), 40);
        }
    }
}

// Nested rows go in under a master of the user's companies only: a master that merely carries
// them must be hers in the database as well.
TEST_F(EscopoEmpresa, NestedRowsOfAnotherCompanysMasterAreNotWritten) {
    auto maria = Entra(u"MARIA"_s, u"Certa1"_s, u"DmCadGrupoEntidades"_s, u"dspCadGrupoEntidades"_s);
    struct Case {
        int mestre; // the master's key as the client sends it
        bool aceito;
    };
    const Case cases[] = {{2, false}, {1, true}};
    int pk = 500;
    for (const auto& c : cases) {
        TClientDataSet lido(u"cdsGrupoEntidades"_s);
        Abre(*maria, lido, 1, QVariant());
        ASSERT_EQ(Pks(lido), QList<int>{1});
        TClientDataSet ds(u"cdsGrupoEntidades"_s);
        ds.SetData(lido.Data());
        ds.Edit();
        ds.FieldByName(u"PK")->SetAsInteger(c.mestre);
        ds.Post();
        ds.MergeChangeLog();
        TClientDataSet historicos(u"cdsHistoricos"_s);
        historicos.SetDataSetField(ds.FieldByName(u"qHistoricosGrupoEntidades"));
        historicos.Append();
        historicos.FieldByName(u"PK")->SetAsInteger(++pk);
        historicos.FieldByName(u"FK_GRUPOENTIDADES")->SetAsInteger(c.mestre);
        historicos.FieldByName(u"FK_HISTORICO")->SetAsInteger(1);
        historicos.Post();
        const TApplyResult r = maria->prov->ApplyUpdates(ds.Delta(), -1);
        if (c.aceito) {
            EXPECT_EQ(r.ErrorCount, 0) << c.mestre;
        } else {
            ASSERT_EQ(r.ErrorCount, 1) << c.mestre;
            EXPECT_EQ(r.Errors[0].Message, kSemDireitoMaria);
        }
        EXPECT_EQ(s_.Conta(QByteArray("select count(*) from HISTORICOSGRUPOENTIDADES where PK = " +
                                      QByteArray::number(pk))
                               .constData()),
                  c.aceito ? 1 : 0)
            << c.mestre;
    }
}

// The user's companies are read at login, again when the client checks a company (its change of
// company), and again before a company outside them is refused.
TEST_F(EscopoEmpresa, RightsAreReadAgainOnACompanyCheck) {
    auto maria = Entra(u"MARIA"_s, u"Certa1"_s);
    TCvSharedConnection lib;
    lib.ParentConnection = &maria->conexao;
    lib.ChildName = u"DMLib"_s;
    TRemoteDataProvider direito(&lib, u"dspDireitoEmpresa"_s);
    const auto verifica = [&](int empresa) {
        TClientDataSet ds(u"cdsDireitoEmpresa"_s);
        ds.SetProvider(&direito);
        ds.Params().CreateParam(ftInteger, u"iPkSistema"_s).SetAsInteger(3);
        ds.Params().CreateParam(ftInteger, u"iPkUsuario"_s).SetAsInteger(50);
        ds.Params().CreateParam(ftInteger, u"iPkEmpresa"_s).SetAsInteger(empresa);
        ds.Open();
        return ds.FieldByName(u"CRESULT")->AsString();
    };
    const auto le = [&](int empresa) {
        TClientDataSet ds(u"cdsRegiao"_s);
        try {
            Abre(*maria, ds, empresa, QVariant());
            return Pks(ds);
        } catch (const ERemoteError& e) {
            EXPECT_EQ(e.Message(), kSemDireitoMaria);
            return QList<int>{-1};
        }
    };
    const auto executa = [&](const char* sql) {
        const QByteArray bloco = QByteArray("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN IN AUTONOMOUS "
                                            "TRANSACTION DO ") +
                                 sql + "; N = 1; SUSPEND; END";
        ASSERT_EQ(s_.Conta(bloco.constData()), 1) << sql;
    };
    EXPECT_EQ(le(1), QList<int>{1});
    // The check of a company she has no right on answers, it does not fail.
    EXPECT_EQ(verifica(2), u"N"_s);
    executa("DELETE FROM EMPRESASUSUARIO WHERE PK = 61");
    EXPECT_EQ(le(1), QList<int>{1}); // as read at login
    EXPECT_EQ(verifica(1), u"N"_s);
    EXPECT_EQ(le(1), QList<int>{-1});
    executa("INSERT INTO EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) VALUES (63, 60, 2)");
    EXPECT_EQ(le(2), QList<int>{2}); // granted since: read again before refusing
}

} // namespace
