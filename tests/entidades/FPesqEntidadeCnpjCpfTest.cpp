#include "masterdata/FPesqEntidadeCnpjCpf.h"
#include "FixtureEntidades.h"
#include "ServicoReceitaFalso.h"
#include "components/CLibEditChar.h"
#include "components/CLibEditCnpjCpf.h"
#include "masterdata/FConsultaDadosReceitaFederal.h"
#include "masterdata/LibConsultaReceita.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

class PesqEntidade : public EntidadesTeste {
protected:
    // setText alone does not leave the field, so SaiDocumento is called directly to run the exit
    // handling without depending on real focus changes.
    static void DigitaDocumento(TPesqEntidadeCnpjCpf& f, const QString& texto) {
        f.EdCnpjCpf->setFocus();
        f.EdCnpjCpf->setText(texto);
        f.SaiDocumento();
    }
};

TEST_F(PesqEntidade, ConfirmarSemPesquisarDevolveODocumentoEChaveZero) {
    Entidade(800, 800, u"JA EXISTE"_s, u"C"_s, u"11.222.333/0001-81"_s);
    TPesqEntidadeCnpjCpf f(nullptr);
    DigitaDocumento(f, u"11.222.333/0001-81"_s);
    // Pesquisa was not called, so the key stays 0 even though the document belongs to entity 800.
    const TResultadoPesqEntidade r = f.Resultado(u'C');
    EXPECT_EQ(r.CnpjCpf, u"11.222.333/0001-81"_s);
    EXPECT_EQ(r.PkEntidade, 0);
    EXPECT_FALSE(r.JaCadastrado);
}

TEST_F(PesqEntidade, LocalizaComOsPapeisEJaCadastradoPorLado) {
    Entidade(810, 810, u"TRANSPORTADORA T"_s, u"T"_s, u"11.222.333/0001-81"_s);
    TPesqEntidadeCnpjCpf f(nullptr);
    f.show();
    DigitaDocumento(f, u"11.222.333/0001-81"_s);
    f.Pesquisa();
    EXPECT_EQ(f.LblResultado->text(), u"Localizado."_s);
    EXPECT_EQ(f.EdCodigo->text(), u"810"_s);
    EXPECT_EQ(f.EdNome->text(), u"TRANSPORTADORA T"_s);
    EXPECT_TRUE(f.CBTransportadora->isChecked());
    EXPECT_FALSE(f.CBCliente->isChecked());
    Fotografa(&f, u"FPesqEntidadeCnpjCpf"_s);
    struct Caso {
        QChar tipo;
        bool jaCadastrado;
    };
    // The entity is only a carrier. Asked as customer it is found but not yet registered in that
    // role; asked as 'F' it counts as registered, so the supplier side includes carriers.
    for (const Caso& c : {Caso{u'C', false}, Caso{u'F', true}}) {
        const TResultadoPesqEntidade r = f.Resultado(c.tipo);
        EXPECT_EQ(r.PkEntidade, 810);
        EXPECT_EQ(r.JaCadastrado, c.jaCadastrado) << QString(c.tipo).toStdString();
    }
    // a document of another company is not found
    Entidade(811, 811, u"AVULSA"_s, u"C"_s, u"45.723.174/0001-10"_s, {}, cenario::kAvulsa, 0);
    DigitaDocumento(f, u"45.723.174/0001-10"_s);
    f.Pesquisa();
    EXPECT_EQ(f.LblResultado->text(), u"Não localizado."_s);
    EXPECT_EQ(f.Resultado(u'C').PkEntidade, 0);
}

// As the clerk does it: the search opens, the CNPJ is typed at once (no click in the field) and
// Enter searches; the digits fill the mask and the supplier is found.
TEST_F(PesqEntidade, CnpjDigitadoAoAbrirPreencheAMascara) {
    Entidade(840, 840, u"FORNECEDOR F"_s, u"F"_s, u"11.222.333/0001-81"_s);
    TPesqEntidadeCnpjCpf f(nullptr);
    f.show();
    f.activateWindow();
    (void)QTest::qWaitForWindowActive(&f, 1000);
    // where the caret stands when the field is entered without a click
    f.EdCnpjCpf->setFocus(Qt::ActiveWindowFocusReason);
    // The caret goes to the end of the mask text, and the digits must still fill the mask from its
    // first position.
    f.EdCnpjCpf->setCursorPosition(int(f.EdCnpjCpf->text().size()));
    QTest::keyClicks(f.EdCnpjCpf, u"11222333000181"_s);
    EXPECT_EQ(f.EdCnpjCpf->text(), u"11.222.333/0001-81"_s);
    QTest::mouseClick(f.BtnPesquisa, Qt::LeftButton);
    EXPECT_EQ(f.LblResultado->text(), u"Localizado."_s);
    const TResultadoPesqEntidade r = f.Resultado(u'F');
    EXPECT_EQ(r.PkEntidade, 840);
    EXPECT_EQ(r.CnpjCpf, u"11.222.333/0001-81"_s);
}

TEST_F(PesqEntidade, DocumentoTrocadoDescartaOResultado) {
    Entidade(820, 820, u"CLIENTE"_s, u"C"_s, u"11.222.333/0001-81"_s);
    TPesqEntidadeCnpjCpf f(nullptr);
    DigitaDocumento(f, u"11.222.333/0001-81"_s);
    f.Pesquisa();
    ASSERT_EQ(f.Resultado(u'C').PkEntidade, 820);
    DigitaDocumento(f, u"45.723.174/0001-10"_s);
    // The dialog is not shown in this test, so isVisible() would be false anyway; isHidden() tells
    // whether the label itself was hidden.
    EXPECT_TRUE(f.LblResultado->isHidden());
    const TResultadoPesqEntidade r = f.Resultado(u'C');
    EXPECT_EQ(r.PkEntidade, 0);
    EXPECT_EQ(r.CnpjCpf, u"45.723.174/0001-10"_s);
}

TEST_F(PesqEntidade, CpfLocalizadoEBotaoDaReceitaSoParaCnpj) {
    Entidade(830, 830, u"PESSOA"_s, u"C"_s, {}, u"529.982.247-25"_s);
    TPesqEntidadeCnpjCpf f(nullptr);
    EXPECT_TRUE(f.BtnConsultaReceita->isEnabled());
    // Switches the field to CPF before the text is set, as the other tests use it with a CNPJ.
    f.EdCnpjCpf->AplicaCpf();
    DigitaDocumento(f, u"529.982.247-25"_s);
    EXPECT_FALSE(f.BtnConsultaReceita->isEnabled());
    f.Pesquisa();
    const TResultadoPesqEntidade r = f.Resultado(u'C');
    EXPECT_EQ(r.PkEntidade, 830);
    EXPECT_TRUE(r.JaCadastrado);
    EXPECT_EQ(r.CnpjCpf, u"529.982.247-25"_s);
}

TEST_F(PesqEntidade, DadosDaReceitaComMunicipioPeloCep) {
    TServicoReceitaFalso servico;
    const auto anterior = CriaConsultaReceita;
    // The factory is global and this lambda refers to the local servico, so the previous one must
    // be put back before the test ends. The checks in the test body are EXPECT, which lets a
    // failed comparison still reach that last line.
    CriaConsultaReceita = [&] {
        TConfigConsultaReceita c;
        c.Endereco = servico.Endereco();
        return CriaConsultaReceitaHttp(c);
    };
    TPesqEntidadeCnpjCpf f(nullptr);
    DigitaDocumento(f, u"11.222.333/0001-81"_s);
    // Scheduled before ConsultaReceita because that call stays inside a modal dialog; the timer
    // fires in the dialog's own event loop and finds it as the active modal widget.
    QTimer::singleShot(50, [] {
        auto* r = qobject_cast<TConsultaDadosReceitaFederal*>(QApplication::activeModalWidget());
        ASSERT_NE(r, nullptr);
        r->EdCaptcha->setText(u"ABC12"_s);
        r->Consulta();
        r->Confirma();
    });
    f.ConsultaReceita();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    const TResultadoPesqEntidade r = f.Resultado(u'C');
    EXPECT_EQ(r.RazaoSocial, u"COMERCIO DE PECAS AUTOMOTIVAS DO NORTE LTDA"_s);
    // The first 30 characters of the company name, with the trailing space kept: the word
    // AUTOMOTIVAS ends at character 29.
    EXPECT_EQ(r.NomeFantasia, u"COMERCIO DE PECAS AUTOMOTIVAS "_s);
    EXPECT_EQ(r.Complemento, QString());
    EXPECT_EQ(r.Endereco, u"RUA DA ASSEMBLEIA"_s);
    EXPECT_EQ(r.UF, u"RJ"_s);
    EXPECT_EQ(r.Cep, u"20040-020"_s);
    // The same code that the fixture's postal provider gives for CEP 20040020.
    EXPECT_EQ(r.CodigoMunicipio, 3304557);
    EXPECT_EQ(r.CnpjCpf, u"11.222.333/0001-81"_s);
    CriaConsultaReceita = anterior;
}

} // namespace
