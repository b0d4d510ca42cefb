#include "CenarioEmpresas.h"
#include "platform/core/Exceptions.h"
#include "db/forms/FormsSistema.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Script.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "tests/server/casos/ServerTestSupport.h"
#include "tests/support/SenhaTeste.h"

using namespace Qt::StringLiterals;

namespace cenario {

namespace {

// The rows of the scenario; the two users' password hashes go in their secrets' rows.
QStringList Dados() {
    static const QString hashMaria = QString::fromLatin1(senhateste::Hash(kSenhaMaria));
    static const QString hashChefe = QString::fromLatin1(senhateste::Hash(kSenhaChefe));
    return {
        u"insert into GRUPOEMPRESAS (PK, CODIGO, DESCRICAO) values (10, 10, 'GRUPO NORTE')"_s,
        u"insert into EMPRESAS (PK, CODIGO, NOME, NOMEREDUZ, FK_GRUPOEMPRESAS) values (1, 1, 'MATRIZ', 'MATRIZ', 10)"_s,
        u"insert into EMPRESAS (PK, CODIGO, NOME, NOMEREDUZ, FK_GRUPOEMPRESAS) values (2, 2, 'FILIAL', 'FILIAL', 10)"_s,
        u"insert into EMPRESAS (PK, CODIGO, NOME, NOMEREDUZ) values (3, 3, 'AVULSA', 'AVULSA')"_s,
        u"insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (50, 'MARIA', 50, 'N', 'S')"_s,
        u"insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (51, 'CHEFE', 51, 'S', 'S')"_s,
        u"insert into SEGREDOSUSUARIOS (PK, SENHAHASH) values (50, '%1')"_s.arg(hashMaria),
        u"insert into SEGREDOSUSUARIOS (PK, SENHAHASH) values (51, '%1')"_s.arg(hashChefe),
        // MARIA in the system with the company right on the group's two companies.
        u"insert into USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) values (60, 50, 3, 'N')"_s,
        u"insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) values (61, 60, 1)"_s,
        u"insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) values (62, 60, 2)"_s,
    };
}

// One statement in a transaction of its own on the test's attachment; committed by the caller,
// rolled back otherwise.
struct TAnexo {
    TCvTransaction t;
    TCvQuery q;
    TAnexo(TCvDataBase& db, const QString& sql) : t(db) {
        q.SetDatabase(&db);
        q.SetTransaction(&t);
        q.SetSQL(sql);
    }
    ~TAnexo() { q.Close(); }
};

} // namespace

TSessao::~TSessao() {
    modulo.Close();
    if (conexao) conexao->Close();
}

std::unique_ptr<TRemoteDataProvider> TSessao::Provedor(const QString& nome) {
    return std::make_unique<TRemoteDataProvider>(&modulo, nome);
}

TCenarioEmpresas::TCenarioEmpresas() : servidor_(std::make_unique<servertest::TServidorTeste>()) {
    for (const QString& sql : Dados())
        Executa(sql);
    // MARIA may include, change and delete through every form of the program, as the forms' own
    // saves need; the access to a form (its opener) and printing stay refused, as tests of the
    // openers expect of her.
    ExecuteSqlScript(servidor_->Anexo(), ScriptFormsSistema());
    Executa(u"insert into FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, EXCLUE, IMPRIME)\n"
            "select next value for G_FORMSUSUARIO, 60, F.PK, 'N', 'S', 'S', 'S', 'N' from FORMS F\n"
            "where F.FK_SISTEMAS = 3"_s);
}

TCenarioEmpresas::~TCenarioEmpresas() = default;

std::unique_ptr<TSessao> TCenarioEmpresas::Entra(const QString& usuario, const QString& senha,
                                                 const QString& modulo, const QString& provedor) {
    auto s = std::make_unique<TSessao>();
    s->conexao = servidor_->Conexao();
    s->conexao->Login(usuario, senha);
    s->modulo.ParentConnection = s->conexao.get();
    s->modulo.ChildName = modulo;
    s->prov = std::make_unique<TRemoteDataProvider>(&s->modulo, provedor);
    return s;
}

void TCenarioEmpresas::Abre(TRemoteDataProvider& prov, TClientDataSet& ds, TValores valores) {
    ds.Close();
    ds.SetProvider(&prov);
    ds.Params().Clear();
    for (const TRemoteParam& p : prov.Server()->AS_GetParams(prov.ProviderName())) {
        QVariant valor;
        for (const auto& [nome, v] : valores)
            if (p.Name.compare(QStringView(nome), Qt::CaseInsensitive) == 0) valor = v;
        TFieldType tipo = TFieldType(p.DataType);
        if (tipo == ftUnknown) tipo = valor.typeId() == QMetaType::QString ? ftString : ftInteger;
        ds.Params().CreateParam(tipo, p.Name).SetValue(valor);
    }
    ds.Open();
}

void TCenarioEmpresas::Executa(const QString& sql) const {
    TAnexo a(servidor_->Anexo(), sql);
    a.q.ExecSQL();
    a.t.Commit();
}

QVariant TCenarioEmpresas::Valor(const QString& sql) const {
    TAnexo a(servidor_->Anexo(), sql);
    a.q.Open();
    if (a.q.Eof()) return {};
    return a.q.Fields(0).AsVariant();
}

int TCenarioEmpresas::Conta(const QString& sql) const {
    return Valor(sql).toInt();
}

} // namespace cenario
