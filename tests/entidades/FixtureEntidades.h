/*
 * Prepares the database for each test through plain SQL on top of EmpresasTeste, and points the
 * shared cdsCorreio dataset at an in-memory provider until TearDown. Tests seed entities and
 * configuration first, then open a register with Abre, and go on through its dataset with Campo
 * and Define or through the keyboard with Digita. What Campo reads is the form's current record,
 * saved or not; stored data has to be queried separately.
 */
#pragma once
// The entity registers over the company scenario: the static lists the registers need (situation
// 1, rating 2, block 1, a second country), a few entities of group 10, and helpers to open a
// register, stand in for the CNPJ/CPF search and read what the server wrote.
#include "FixtureEmpresas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "masterdata/LibCadEntidadesBase.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"

#include <QLineEdit>
#include <QTest>

// The postal database with one CEP.
class CorreioUmCep : public TDataProvider {
public:
    // The field layout is returned on every call, and a row only when data is asked for and sCep
    // is exactly 20040020. A CEP with its hyphen, another CEP or a missing parameter gives an
    // empty set.
    QByteArray GetRecords(const TParams& params, const QString&, bool metadataOnly) override {
        std::vector<TFieldDef> campos;
        for (const char* n : {"sTipo", "sLogradouro", "sBairro", "sCidade", "sUF"}) {
            TFieldDef d;
            d.Name = QString::fromLatin1(n);
            d.DataType = ftString;
            d.Size = 60;
            campos.push_back(d);
        }
        TFieldDef i;
        i.Name = u"iCodigoIbge"_s;
        i.DataType = ftInteger;
        campos.push_back(i);
        TPacketWriter w(campos, metadataOnly);
        const TParam* cep = params.FindParam(u"sCep");
        if (!metadataOnly && cep && cep->Value().toString() == u"20040020"_s) {
            w.BeginRow();
            // Values are written by position, so they must follow the order of the fields declared
            // above, with the integer last.
            for (const char16_t* v : {u"RUA", u"DA ASSEMBLEIA", u"CENTRO", u"RIO DE JANEIRO", u"RJ"})
                w.WriteString(v);
            w.WriteInteger(3304557);
            w.EndRow();
        }
        return w.Finish();
    }
    // Changes are ignored; this source is only read.
    TApplyResult ApplyUpdates(const QByteArray&, int) override { return {}; }
};

class EntidadesTeste : public EmpresasTeste {
protected:
    // The base class goes first because the statements need the database it prepares. "update or
    // insert" accepts a row that is already there, whereas the country is a plain insert and needs
    // key 2 to be free.
    void SetUp() override {
        EmpresasTeste::SetUp();
        Executa(u"update or insert into SITUACAOENTIDADES (PK, CODIGO, DESCRICAO) values (1, 1, 'ATIVO')"_s);
        Executa(u"update or insert into TIPOCONCEITOENTIDADES (PK, CODIGO, DESCRICAO) values (2, 2, 'BOM')"_s);
        Executa(u"update or insert into TIPOBLOQUEIOENTIDADES (PK, CODIGO, DESCRICAO) values (1, 1, 'LIBERADO')"_s);
        Executa(u"insert into PAISES (PK, NOME, CODIGOBACEN) values (2, 'Argentina', 639)"_s);
        // Keeps generated keys away from those the tests choose by hand, such as 600 or 840.
        Executa(u"alter sequence G_ENTIDADES restart with 1000"_s);
        DMLumetra->cdsCorreio->SetProvider(&correio_);
    }
    void TearDown() override {
        // correio_ dies with the fixture, so the dataset must let go of it. The check covers a
        // data module that does not exist.
        if (DMLumetra) DMLumetra->cdsCorreio->SetProvider(nullptr);
        EmpresasTeste::TearDown();
    }
    CorreioUmCep correio_;
    // An entity of group 10 with its roles ("CFTD" letters ticked).
    void Entidade(int pk, int codigo, const QString& nome, const QString& papeis, const QString& cnpj = {},
                  const QString& cpf = {}, int empresa = 0, int grupo = cenario::kGrupoNorte) {
        const auto f = [&](QChar c) { return papeis.contains(c) ? u"'S'"_s : u"'N'"_s; };
        const auto t = [](const QString& s) { return s.isEmpty() ? u"null"_s : u"'"_s + s + u"'"_s; };
        // The name fills both NOME and NOMEREDUZIDO. An empty document and a company or group of 0
        // become null, and an entity without a CPF is stored as a legal person, even when it has
        // no CNPJ either.
        Executa(
            u"insert into ENTIDADES (PK, CODIGO, NOME, NOMEREDUZIDO, CLIENTE, FORNECEDOR, TRANSPORTADORA, "
            "DESPESA, CNPJ, CPF, FK_EMPRESAS, FK_GRUPOEMPRESAS, PESSOAJURIDICA, FK_PAISES, FK_SITUACAO, "
            "FK_TIPOCONCEITO, FK_TIPOBLOQUEIO) values (%1, %2, '%3', '%3', %4, %5, %6, %7, %8, %9, %10, %11, "
            "%12, 1, 1, 2, 1)"_s.arg(pk)
                .arg(codigo)
                .arg(nome, f(u'C'), f(u'F'), f(u'T'), f(u'D'), t(cnpj), t(cpf))
                .arg(empresa == 0 ? u"null"_s : QString::number(empresa),
                     grupo == 0 ? u"null"_s : QString::number(grupo), cpf.isEmpty() ? u"'S'"_s : u"'N'"_s));
    }
    // The financial configuration of company 1 and the store's flags beside it.
    void Configuracao(const QString& colunas, const QString& valores) {
        // The row has a fixed key of 1, so call this once per test; several columns can go in one
        // call as comma-separated lists, with text values already quoted.
        Executa(u"insert into CONFIGURACAOFINANCEIRO (PK, FK_EMPRESA, %1) values (1, 1, %2)"_s.arg(colunas,
                                                                                                   valores));
    }
    void ConfiguracaoLoja(const QString& colunas, const QString& valores) {
        Executa(
            u"insert into CONFIGURACAOLOJA (PK, FK_EMPRESAS, %1) values (1, 1, %2)"_s.arg(colunas, valores));
    }
    // Key 0 opens the register without an entity. The window is made active because keyboard focus
    // depends on it.
    template <class F> std::unique_ptr<F> Abre(int pk) {
        auto f = std::make_unique<F>(nullptr);
        EXPECT_TRUE(f->Inicializa(pk));
        f->show();
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
        return f;
    }
    // The search answers as the user would have.
    static void Pesquisa(TCadEntidadesBase& f, TResultadoPesqEntidade r, bool confirma = true) {
        // The answer is captured by value, so it stays valid after the caller's copy is gone.
        // Refusing returns false with an empty result.
        f.PesquisaEntidade = [r, confirma](QWidget*, QChar, TResultadoPesqEntidade& saida) {
            saida = confirma ? r : TResultadoPesqEntidade();
            return confirma;
        };
    }
    static QString Campo(TCadEntidadesBase& f, const char16_t* nome) {
        return f.cds()->FieldByName(QString::fromUtf16(nome))->AsString();
    }
    // Sets the field in the dataset directly, without passing through the form's edit controls.
    static void Define(TCadEntidadesBase& f, const char16_t* nome, const QVariant& v) {
        f.cds()->FieldByName(QString::fromUtf16(nome))->SetValue(v);
    }
    // Types into an edit and leaves it with Tab.
    static void Digita(QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    // Gives an empty string when no widget has the focus.
    QString Foco() const {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
};
