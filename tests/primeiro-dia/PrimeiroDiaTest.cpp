// A finance clerk's first day, done as a person does it: the windows are shown offscreen and
// driven only with key presses and mouse clicks (modal dialogs are answered the same way when
// they appear), over a database created as an installation creates it. After each step the test
// reads what the database and the files hold, and a picture of the window is left in the build
// folder (PrimeiroDia_NN_*.png).
#include "FixtureBoletos.h"
#include "analysis/FExportacaoContabil.h"
#include "banking/FAjustaSaldoContaCorrente.h"
#include "banking/FCadBoletos.h"
#include "banking/FGeraBoletos.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibCustomEditChar.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditChar.h"
#include "components/CLibEditCnpjCpf.h"
#include "components/CLibEditNum.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibRespostaDialogo.h"
#include "masterdata/FCadClientes.h"
#include "masterdata/FCadFornecedores.h"
#include "masterdata/FPesqEntidadeCnpjCpf.h"
#include "payables/FCadDescontoDuplicatas.h"
#include "platform/dataset/Field.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"
#include "reports/FCadConfiguracaoEtiquetasGrafica.h"
#include "reports/FLibCadConfigEtiquetasCodBarras.h"
#include "reports/FLibConfigImpressao.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

class PrimeiroDia : public BoletosTeste {
protected:
    void SetUp() override {
        BoletosTeste::SetUp();
        Executa(u"alter sequence G_ENTIDADES restart with 2000"_s);
        // this machine has no print queue: what the clerk prints goes to the screen or a file
        auto camada = std::make_unique<TCapturaRaw>();
        camada->Impressoras.clear();
        CvPrinter()->DefineCamada(std::move(camada));
        // the print dialog is shown and answered with the mouse, as every other window
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            if (p.Dialogo.startsWith(u"TLibConfigImpressao"_s)) return std::nullopt;
            Textos << p.Texto;
            if (p.Tipo == 3 && p.Dialogo == QLatin1String("Mensagem")) {
                if (Respostas.empty()) return 6;
                const int r = Respostas.front();
                Respostas.pop_front();
                return r;
            }
            return 1;
        });
    }
    void TearDown() override {
        TCvRelatorio::DialogoSalvar = nullptr;
        BoletosTeste::TearDown();
    }

    // The picture of a step, numbered in the order of the day.
    void Passo(QWidget* w, const QString& nome) {
        Fotografa(w, u"PrimeiroDia_%1_%2"_s.arg(++passo_, 2, 10, QLatin1Char('0')).arg(nome));
    }
    static void Mostra(QWidget& w) {
        w.show();
        w.activateWindow();
        (void)QTest::qWaitForWindowActive(&w, 2000);
        QTest::qWait(10);
    }
    // The window in front, taking the keys, as after a click on it.
    static void Ativa(QWidget* janela) {
        if (QApplication::activeWindow() == janela) return;
        janela->activateWindow();
        QApplication::setActiveWindow(janela);
        (void)QTest::qWaitForWindowActive(janela, 1000);
    }
    // A key as the keyboard sends it: to the widget that has the focus.
    static void Tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* w = QApplication::focusWidget();
        if (!w) w = QApplication::activeWindow();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, k, m);
    }
    // Clicks into a field and types over its text, then leaves it with Tab. The click brings the
    // field's window to the front first, as a click does on a desktop (the test platform leaves
    // no window active when a dialog closes).
    static void Digita(QWidget* campo, const QString& texto) {
        Ativa(campo->window());
        QTest::mouseClick(campo, Qt::LeftButton, {}, QPoint(8, campo->height() / 2));
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : campo, texto);
        Tecla(Qt::Key_Tab);
    }
    static void Clica(QWidget* botao) { QTest::mouseClick(botao, Qt::LeftButton); }
    // Runs `acao` on the modal dialog of type D as soon as it is shown (within five seconds).
    template <class D> static void QuandoAbrir(std::function<void(D&)> acao) {
        auto* t = new QTimer;
        auto* relogio = new QElapsedTimer;
        relogio->start();
        QObject::connect(t, &QTimer::timeout, [t, relogio, acao] {
            auto* d = dynamic_cast<D*>(QApplication::activeModalWidget());
            if (!d && relogio->elapsed() < 5000) return;
            t->stop();
            t->deleteLater();
            delete relogio;
            if (d) acao(*d);
        });
        t->start(20);
    }
    QString Texto(const QString& sql) { return Valor(sql).toString().trimmed(); }
    QString Mensagens() const { return Textos.join(u" | "_s); }

    int passo_ = 0;
};

// The day through the windows: a supplier by CNPJ, a customer by CPF, boletos generated for
// open instalments, a boleto keyed in the register with the instalment added with the mouse, and
// the accounting export (a checking sheet to PDF on a machine without a printer, then the file).
TEST_F(PrimeiroDia, UmDiaDeTrabalho) {
    // --- a new supplier by CNPJ: Alt+I, the document in the search, the names, the code, Alt+G
    {
        SCOPED_TRACE("fornecedor");
        TCadFornecedores f(nullptr);
        ASSERT_TRUE(f.Inicializa(0));
        Mostra(f);
        QuandoAbrir<TPesqEntidadeCnpjCpf>([this](TPesqEntidadeCnpjCpf& d) {
            Digita(d.EdCnpjCpf, u"27384615000115"_s);
            Passo(&d, u"PesquisaCnpj"_s);
            Clica(d.BtnConfirma);
        });
        Tecla(Qt::Key_I, Qt::AltModifier);
        ASSERT_EQ(f.ToolBar->Estado, 1) << Mensagens().toStdString();
        Digita(f.DbENCodigo, u"700"_s);
        Digita(f.DbECNome, u"ATLAS PAPELARIA LTDA"_s);
        Digita(f.DbECNomeReduzido, u"ATLAS"_s);
        Passo(&f, u"Fornecedor"_s);
        Tecla(Qt::Key_G, Qt::AltModifier);
        EXPECT_EQ(f.ToolBar->Estado, 0) << Mensagens().toStdString();
        EXPECT_FALSE(Mensagens().contains(u"Erro de relacionamento"_s)) << Mensagens().toStdString();
        // the save leaves its sign on the toolbar
        EXPECT_TRUE(f.ToolBar->Situacao().startsWith(u"Registro gravado"_s)) << f.ToolBar->Situacao().toStdString();
        EXPECT_EQ(Conta(u"select count(*) from ENTIDADES where CNPJ = '27.384.615/0001-15' and FORNECEDOR = 'S' "
                        "and CODIGO = 700 and NOME = 'ATLAS PAPELARIA LTDA' and FK_TIPOCONCEITO = 2 and "
                        "FK_SITUACAO = 1 and FK_TIPOBLOQUEIO = 1"_s),
                  1);
    }

    // --- a new customer by CPF: the code left at 0 is refused, a typed code is kept
    {
        SCOPED_TRACE("cliente");
        Textos.clear();
        TCadClientes f(nullptr);
        ASSERT_TRUE(f.Inicializa(0));
        Mostra(f);
        QuandoAbrir<TPesqEntidadeCnpjCpf>([](TPesqEntidadeCnpjCpf& d) {
            // a lone 9 and Enter turn the field to C.P.F.
            Ativa(&d);
            QTest::mouseClick(d.EdCnpjCpf, Qt::LeftButton, {}, QPoint(8, d.EdCnpjCpf->height() / 2));
            QTest::keyClick(d.EdCnpjCpf, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d.EdCnpjCpf, u"9"_s);
            QTest::keyClick(d.EdCnpjCpf, Qt::Key_Return);
            Digita(d.EdCnpjCpf, u"52998224725"_s);
            Clica(d.BtnConfirma);
        });
        Tecla(Qt::Key_I, Qt::AltModifier);
        ASSERT_EQ(f.ToolBar->Estado, 1) << Mensagens().toStdString();
        Digita(f.DbECNome, u"JOANA PEREIRA"_s);
        Digita(f.DbECNomeReduzido, u"JOANA"_s);
        Tecla(Qt::Key_G, Qt::AltModifier);
        EXPECT_EQ(f.ToolBar->Estado, 1);
        EXPECT_TRUE(Textos.contains(u"Campo de preenchimento Obrigatório."_s)) << Mensagens().toStdString();
        EXPECT_EQ(Conta(u"select count(*) from ENTIDADES where CPF = '529.982.247-25'"_s), 0);
        Digita(f.DbENCodigo, u"501"_s);
        Passo(&f, u"Cliente"_s);
        Tecla(Qt::Key_G, Qt::AltModifier);
        EXPECT_EQ(f.ToolBar->Estado, 0) << Mensagens().toStdString();
        EXPECT_EQ(Conta(u"select count(*) from ENTIDADES where CPF = '529.982.247-25' and CLIENTE = 'S' and "
                        "CODIGO = 501 and PESSOAJURIDICA = 'N' and FK_TIPOCONCEITO = 2"_s),
                  1);
    }

    // --- boletos for two open instalments of ACME: search, keypad + marks all, account and wallet
    // typed, Confirma
    Parcela(1000, 1001, u"001"_s, QDate(2026, 4, 10), u"100"_s);
    Parcela(1010, 1011, u"002"_s, QDate(2026, 4, 20), u"50.25"_s);
    {
        SCOPED_TRACE("gera boletos");
        Textos.clear();
        TGeraBoletos f(nullptr, 0);
        f.CkAgrupaPorCliente->setChecked(false);
        Mostra(f);
        Clica(f.BtnPesquisa);
        ASSERT_TRUE(f.cdsParcelas()->Active()) << Mensagens().toStdString();
        EXPECT_EQ(f.cdsParcelas()->RecordCount(), 2);
        // every lookup is wide enough to read what is typed in it
        for (TCvDbLookupComboBox* l : {f.DbLCBContaCorrente, f.DbLCBCarteira})
            EXPECT_GE(l->width(), 60) << l->objectName().toStdString();
        // nothing marked: the clerk is told, and can go on
        Digita(f.DbLCBContaCorrente, u"1001"_s);
        Digita(f.DbLCBCarteira, u"109"_s);
        Clica(f.BtnConfirma);
        EXPECT_EQ(Conta(u"select count(*) from BOLETOS"_s), 0);
        EXPECT_FALSE(Textos.isEmpty()) << "Confirma sem parcelas marcadas não disse nada";
        f.GridParcelas->setFocus();
        Tecla(Qt::Key_Plus, Qt::KeypadModifier);
        Passo(&f, u"GeraBoletos"_s);
        Clica(f.BtnConfirma);
        EXPECT_EQ(Conta(u"select count(*) from BOLETOS where FK_CARTEIRASCONTACORRENTE = 31 and FK_ENTIDADES = "
                        "100"_s),
                  2)
            << Mensagens().toStdString();
        EXPECT_EQ(Texto(u"select list(trim(NUMERODOCUMENTO), ',') from (select NUMERODOCUMENTO from BOLETOS "
                        "order by PK)"_s),
                  u"1,2"_s);
        EXPECT_EQ(Texto(u"select cast(sum(VALOR) as varchar(20)) from BOLETOS"_s), u"150.25"_s);
        EXPECT_TRUE(f.PanelFiltro->isEnabled());
    }

    // --- a boleto keyed in the boleto register: Alt+I, account and wallet, the instalments' "+"
    Parcela(1020, 1021, u"003"_s, QDate(2026, 5, 10), u"80"_s);
    // the company keeps no document types: its títulos carry none
    Executa(u"update TITULOPAGARRECEBER set FK_TIPODOCUMENTO = null where PK = 1020"_s);
    {
        SCOPED_TRACE("cadastro de boletos");
        Textos.clear();
        TCadBoletos f(nullptr);
        f.ToolBar->InclusaoEmLote = false;
        ASSERT_TRUE(f.Inicializa(0));
        Mostra(f);
        Tecla(Qt::Key_I, Qt::AltModifier);
        ASSERT_EQ(f.ToolBar->Estado, 1) << Mensagens().toStdString();
        Digita(f.DbLCBContaCorrente, u"1001"_s);
        Digita(f.DbLCBCarteira, u"109"_s);
        Digita(f.DbECNumeroDocumento, u"B003"_s);
        Clica(f.TBarParcelas->BotaoInclue);
        EXPECT_TRUE(f.DbLCBParcela->isEnabled());
        Digita(f.DbLCBParcela, u"003"_s);
        Clica(f.TBarParcelas->BotaoGrava);
        EXPECT_EQ(f.cdsParcelas()->RecordCount(), 1) << Mensagens().toStdString();
        Passo(&f, u"CadastroBoletos"_s);
        // the save opened the next instalment row: the first Alt+G gives it up, the second saves
        EXPECT_EQ(f.TBarParcelas->Estado, 1);
        Tecla(Qt::Key_G, Qt::AltModifier);
        EXPECT_EQ(f.TBarParcelas->Estado, 0);
        EXPECT_EQ(f.ToolBar->Estado, 1);
        Tecla(Qt::Key_G, Qt::AltModifier);
        EXPECT_EQ(f.ToolBar->Estado, 0) << Mensagens().toStdString();
        EXPECT_EQ(Conta(u"select count(*) from BOLETOPARCPAGARRECEBER where FK_PARCPAGARRECEBER = 1021"_s), 1)
            << Mensagens().toStdString();
    }

    // --- the accounting export with the layout every installation brings: a report to PDF on a
    // machine without any printer, then the export file
    QTemporaryDir pasta;
    Executa(u"insert into CONTACONTABILANALITICA (PK, FK_CONTACORRENTE, FK_TIPOCONTACONTABIL, FK_EMPRESAS, "
            "CONTA) values (1, 21, 4, 1, '1.1.1.02')"_s);
    Executa(u"insert into MOVTOCONTACORRENTE (PK, FK_EMPRESAS, FK_CONTACORRENTE, DESCRICAOHISTORICO, "
            "DEBITOCREDITO, DATAEMISSAO, DATACOMPENSACAO, VALOR, VINCULADO, LANCAMENTO) values (9001, 1, 21, "
            "'TARIFA BANCARIA', 'D', '2026-06-10', '2026-06-10', 12.5, 'N', 9001)"_s);
    {
        SCOPED_TRACE("exportacao contabil");
        Textos.clear();
        TExportacaoContabil f(nullptr);
        Mostra(f);
        Digita(f.DBLCBConfigLctoContabil, u"1"_s);
        Digita(f.EDMesAnoMovimento, u"06/26"_s);
        Digita(f.ENDiaInicial, u"1"_s);
        f.ECDiretorio->setText(pasta.path());
        // the checking sheet (the default choice) printed to a PDF file: the print dialog opens
        // without a printer and offers the file
        const QString pdf = pasta.filePath(u"planilha.pdf"_s);
        TCvRelatorio::DialogoSalvar = [pdf](const QString&, const QString&, const QString&, int) { return pdf; };
        TCvRelatorio::MostraArquivo = [](const QString&) {};
        QuandoAbrir<TLibConfigImpressao>([this](TLibConfigImpressao& d) {
            EXPECT_FALSE(d.ChkImpressora->isEnabled());
            QTest::mouseClick(d.ChkArquivo, Qt::LeftButton, {}, QPoint(6, d.ChkArquivo->height() / 2));
            Passo(&d, u"ImpressaoSemImpressora"_s);
            Clica(d.BtnConfirma);
        });
        Clica(f.BtnImprimirLctos);
        EXPECT_FALSE(Textos.join(u"|"_s).contains(u"Não há impressoras"_s)) << Mensagens().toStdString();
        QFile arquivoPdf(pdf);
        ASSERT_TRUE(arquivoPdf.open(QIODevice::ReadOnly)) << Mensagens().toStdString();
        EXPECT_TRUE(arquivoPdf.read(5) == "%PDF-");
        // "Gerar Lctos" with the sheet still chosen says why no file comes
        Textos.clear();
        Clica(f.BtnGerarLctos);
        EXPECT_FALSE(Textos.isEmpty());
        // the export file
        f.RGTipoDestino->setFocus();
        f.RGTipoDestino->SetItemIndex(0);
        f.AjustaBotoes();
        Textos.clear();
        Passo(&f, u"ExportacaoContabil"_s);
        Clica(f.BtnGerarLctos);
        QFile arquivo(f.ArquivoGerado());
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << Mensagens().toStdString();
        const QByteArray texto = arquivo.readAll();
        EXPECT_TRUE(texto.startsWith("DATA;LOTE;DOCUMENTO;CONTA DEBITO;CONTA CREDITO;VALOR;HISTORICO\r\n"))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains("10/06/2026;0;")) << texto.toStdString();
        EXPECT_TRUE(texto.contains("TARIFA BANCARIA")) << texto.toStdString();
        EXPECT_TRUE(Mensagens().contains(u"Arquivo gerado"_s)) << Mensagens().toStdString();
    }
}

// Four forms that greeted the clerk with messages before they were even shown.
TEST_F(PrimeiroDia, FormsAbremSemMensagens) {
    const auto abre = [this](QWidget& w, const char* nome) {
        Mostra(w);
        QTest::qWait(20);
        Passo(&w, QString::fromLatin1(nome));
        EXPECT_TRUE(Textos.isEmpty()) << nome << ": " << Mensagens().toStdString();
    };
    {
        Textos.clear();
        TCadDescontoDuplicatas f(nullptr);
        ASSERT_TRUE(f.Inicializa(0));
        abre(f, "DescontoDuplicatas");
    }
    {
        Textos.clear();
        TAjustaSaldoContaCorrente f(nullptr);
        abre(f, "AjustaSaldoContaCorrente");
    }
    {
        Textos.clear();
        TCadConfiguracaoEtiquetasGrafica f(nullptr);
        ASSERT_TRUE(f.Inicializa(0));
        abre(f, "ConfiguracaoEtiquetasGrafica");
    }
    {
        Textos.clear();
        TLibCadConfigEtiquetasCodBarras f(nullptr);
        ASSERT_TRUE(f.Inicializa(0));
        abre(f, "ConfigEtiquetasCodBarras");
    }
}

} // namespace
