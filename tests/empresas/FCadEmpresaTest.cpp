#include "FixtureEmpresas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "masterdata/FCadEmpresa.h"
#include "masterdata/LibAberturasMasterData.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The postal database: one known CEP.
class CorreioUmCep : public TDataProvider {
public:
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
            for (const char16_t* v : {u"RUA", u"DA ASSEMBLEIA", u"CENTRO", u"RIO DE JANEIRO", u"RJ"})
                w.WriteString(v);
            w.WriteInteger(3304557);
            w.EndRow();
        }
        return w.Finish();
    }
    TApplyResult ApplyUpdates(const QByteArray&, int) override { return {}; }
};

class CadEmpresa : public EmpresasTeste {
protected:
    std::unique_ptr<TCadEmpresa> Abre(int pk) {
        auto f = std::make_unique<TCadEmpresa>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        EXPECT_TRUE(f->Inicializa(pk));
        f->show();
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
        return f;
    }
    // Types into an edit and leaves it with Tab.
    static void Digita(QLineEdit* e, const QString& texto, QWidget*) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    QString Campo(TCadEmpresa& f, const char* nome) {
        return f.cds()->FieldByName(QString::fromLatin1(nome))->AsString();
    }
};

TEST_F(CadEmpresa, SoEmpresasComDireito) {
    {
        // the company without the right is not reached, even by key
        auto f = std::make_unique<TCadEmpresa>(nullptr);
        f->Inicializa(cenario::kAvulsa);
        EXPECT_FALSE(f->cds()->Active() && !f->cds()->IsEmpty() && f->cds()->PegaPk() == cenario::kAvulsa);
    }
    auto f = Abre(0);
    EXPECT_EQ(f->cds()->RecordCount(), 2);
    EXPECT_FALSE(f->cds()->Locate(u"PK"_s, cenario::kAvulsa));
    f->ToolBar->Primeiro();
    EXPECT_EQ(f->cds()->PegaPk(), cenario::kMatriz);
    f->ToolBar->Ultimo();
    EXPECT_EQ(f->cds()->PegaPk(), cenario::kFilial);
    EXPECT_EQ(Campo(*f, "DESCRICAOGRUPOEMPRESA"), u"GRUPO NORTE"_s);
    Fotografa(f.get(), u"FCadEmpresa"_s);
}

TEST_F(CadEmpresa, NomeReduzidoSegueONome) {
    auto f = Abre(cenario::kMatriz);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    struct Caso {
        const char* reduzidoDigitado; // nullptr: untouched
        const char* nome;
        const char* reduzido;
    };
    const QString longo = u"COMERCIO E INDUSTRIA DE PECAS AUTOMOTIVAS DO NORTE LTDA"_s.left(55);
    const Caso casos[] = {
        {nullptr, "MATRIZ NOVA", "MATRIZ NOVA"},   // still the old name
        {nullptr, "MATRIZ NOVISSIMA", "MATRIZ NOVISSIMA"},
        {"FANTASIA", "MATRIZ OUTRA", "FANTASIA"},  // the user's own short name stays
        {"", "ACME", "ACME"},                      // emptied: follows again
    };
    for (const Caso& c : casos) {
        if (c.reduzidoDigitado) {
            f->cds()->FieldByName(u"NOMEREDUZ")->SetAsString(QString::fromUtf8(c.reduzidoDigitado));
        }
        Digita(f->DbECNome, QString::fromUtf8(c.nome), f->DbECCep);
        EXPECT_EQ(Campo(*f, "NOME"), QString::fromUtf8(c.nome));
        EXPECT_EQ(Campo(*f, "NOMEREDUZ"), QString::fromUtf8(c.reduzido)) << c.nome;
    }
    // a long name gives its first 40 characters
    f->cds()->FieldByName(u"NOMEREDUZ")->SetAsString(QString());
    Digita(f->DbECNome, longo, f->DbECCep);
    EXPECT_EQ(Campo(*f, "NOMEREDUZ"), longo.left(40));
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

TEST_F(CadEmpresa, CodigoUnicoEntreTodasAsEmpresas) {
    auto f = Abre(cenario::kMatriz);
    f->ToolBar->BotaoAltera->Click();
    // the scenario's company has no state yet: the user gives it one, which the save requires
    Digita(f->DbLCBEstado->Edit(), u"SP"_s, nullptr);
    // company 3's code, although the user does not see company 3
    f->cds()->FieldByName(u"CODIGO")->SetAsInteger(3);
    Digita(f->DbENCnae, u"123"_s, f->DbECNome);
    EXPECT_TRUE(Textos.contains(u"Código já existe"_s));
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_TRUE(Textos.contains(u"Código já existe"_s));
    EXPECT_EQ(Conta(u"select CODIGO from EMPRESAS where PK = 1"_s), 1);
    f->cds()->FieldByName(u"CODIGO")->SetAsInteger(7);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(Conta(u"select CODIGO from EMPRESAS where PK = 1"_s), 7);
}

TEST_F(CadEmpresa, IncluiNumeradaComEnderecoDoCepEEnderecosInternet) {
    Conecta(QString::fromUtf16(cenario::kChefe), QString::fromUtf16(cenario::kSenhaChefe), cenario::kPkChefe);
    Executa(u"insert into PARAMETRONUMERACAO (PK, FK_TIPOCADASTRO, SEQUENCIAL, ULTIMONUMERO) values (1, 3, 'S', 3)"_s);
    // the scenario's companies took their keys by hand
    Executa(u"alter sequence G_EMPRESAS restart with 10"_s);
    CorreioUmCep correio;
    DMLumetra->cdsCorreio->SetProvider(&correio);
    auto f = Abre(0);
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    EXPECT_EQ(Campo(*f, "TIPOEMPRESA"), u"I"_s);
    EXPECT_EQ(Campo(*f, "SIMPLESNACIONAL"), u"N"_s);
    Digita(f->DbECNome, u"NOVA EMPRESA"_s, f->DbECCep);
    Digita(f->DbECCep, u"20040020"_s, f->DbECEndereco);
    EXPECT_EQ(Campo(*f, "ENDERECO"), u"RUA DA ASSEMBLEIA"_s);
    EXPECT_EQ(Campo(*f, "BAIRRO"), u"CENTRO"_s);
    EXPECT_EQ(Campo(*f, "MUNICIPIO"), u"RIO DE JANEIRO"_s);
    EXPECT_EQ(f->cds()->FieldByName(u"CODIGOMUNICIPIO")->AsInteger(), 3304557);
    EXPECT_EQ(f->cds()->FieldByName(u"FK_ESTADOS")->AsInteger(),
              Conta(u"select PK from ESTADOS where SIGLAESTADOS = 'RJ'"_s));
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString() << " foco: "
                                     << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
    // the code drawn by the database is read back
    EXPECT_EQ(f->cds()->FieldByName(u"CODIGO")->AsInteger(), 4);
    EXPECT_EQ(Conta(u"select count(*) from EMPRESAS where CODIGO = 4 and NOME = 'NOVA EMPRESA' and "
                    "NOMEREDUZ = 'NOVA EMPRESA' and TIPOEMPRESA = 'I' and SIMPLESNACIONAL = 'N'"_s),
              1);
    DMLumetra->cdsCorreio->SetProvider(nullptr);
}

TEST_F(CadEmpresa, AberturaRegistradaComDireitoDoForm) {
    LimpaAberturas();
    RegistraAberturasMasterData();
    // the menu items of the company setup are enabled by these openers, each with its form's right
    const std::pair<const char*, const char*> aberturas[] = {
        {"AbreCadEmpresa", "CadEmpresa"},
        {"AbreCadGrupoEmpresas", "CadGrupoEmpresas"},
        {"AbreCadConfigLumetra", "CadConfigLumetra"},
        {"AbreLibCadFeriados", "CadFeriados"},
        {"AbreCadParametrosCodigosCadastros", "CadParametrosCodigosCadastros"},
        {"AbreCadLookups", "CadLookups"},
        {"AbreLibCadImagens", "CadImagens"},
    };
    for (const auto& [abertura, form] : aberturas) {
        EXPECT_TRUE(AberturaRegistrada(QString::fromLatin1(abertura))) << abertura;
        EXPECT_EQ(FormDaAbertura(QString::fromLatin1(abertura)), QString::fromLatin1(form)) << abertura;
    }
    LimpaAberturas();
}

} // namespace
