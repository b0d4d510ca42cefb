// A finance clerk's first day, done as a person does it: the windows are shown offscreen and
// driven only with key presses and mouse clicks (modal dialogs are answered the same way when
// they appear), over a database created as an installation creates it. After each step the test
// reads what the database and the files hold, and a picture of the window is left in the build
// folder (PrimeiroDia_NN_*.png).
#include "ComandosPdf.h"
#include "FixtureBoletos.h"
#include "tests/boletos-emissao/DecodificaBarras.h"
#include "analysis/FConFluxoCaixaSintetico.h"
#include "apps/Lumetra/AberturasLumetra.h"
#include "client/MenuPrincipalItens.h"
#include "analysis/FExportacaoContabil.h"
#include "analysis/FSelConFluxoCaixa.h"
#include "banking/FAjustaSaldoContaCorrente.h"
#include "banking/FCadBoletos.h"
#include "banking/FConciliacaoExtratoBancario.h"
#include "banking/FGeraBoletos.h"
#include "banking/FGeraRemessaCNAB.h"
#include "banking/FSelEmissaoBoletos.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibCustomComboBox.h"
#include "components/CLibCustomDbLookupComboBox1.h"
#include "components/CLibCustomEditChar.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditChar.h"
#include "components/CLibEditCnpjCpf.h"
#include "components/CLibEditDate.h"
#include "components/CLibEditNum.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibCadastroBase.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAberturas.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesSistema.h"
#include "framework/LibRespostaDialogo.h"
#include "masterdata/FCadClientes.h"
#include "masterdata/FCadContaCorrente.h"
#include "masterdata/FCadFornecedores.h"
#include "masterdata/FPesqEntidadeCnpjCpf.h"
#include "payables/FApropriacoes.h"
#include "payables/FCadBaixaTitulosReceber.h"
#include "payables/FCadDescontoDuplicatas.h"
#include "payables/FCadTituloPagar.h"
#include "payables/FCadTituloReceber.h"
#include "platform/dataset/Field.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"
#include "reports/FCadConfiguracaoEtiquetasGrafica.h"
#include "reports/FLibCadConfigEtiquetasCodBarras.h"
#include "reports/FLibConfigImpressao.h"
#include "server/ModulosLumetra.h"
#include "server/corvane/ModulosCorvaneEmpresarial.h"
#include "server/urDmCadastrosEmpresas.h"

#include <QAbstractAxis>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <iostream>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// The windows of this program are shown on a 1366x768 screen, the smallest the forms are made for
// (the test platform's own screen is smaller than any desktop's).
const bool telaDoTeste = [] {
    const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
    if (plataforma.isEmpty() || plataforma == "offscreen")
        qputenv("QT_QPA_PLATFORM",
                "offscreen:configfile=" LUMETRA_SOURCE_DIR "/tests/fixtures/telas/tela-1366x768.json");
    return true;
}();

// The bar codes drawn in a PDF, read back: every page's drawing commands unpacked, each run of
// filled rectangles (the bars) painted on a strip and read with the test suite's Interleaved 2 of
// 5 reader.
QStringList CodigosDeBarrasDoPdf(const QByteArray& pdf) {
    QStringList codigos;
    for (const QByteArray& comandos : ComandosDoPdf(pdf)) {
        static const QRegularExpression bloco(u"((?:-?[\\d.]+ -?[\\d.]+ -?[\\d.]+ -?[\\d.]+ re\\n){20,})f Q"_s);
        for (auto m = bloco.globalMatch(QString::fromLatin1(comandos)); m.hasNext();) {
            std::vector<std::pair<double, double>> barras;
            for (const QString& linha : m.next().captured(1).split(u'\n', Qt::SkipEmptyParts)) {
                const QStringList n = linha.split(u' ');
                barras.emplace_back(n[0].toDouble(), n[2].toDouble());
            }
            const double escala = 10; // pixels per point
            double fimX = 0;
            for (const auto& [x, w] : barras) fimX = std::max(fimX, x + w);
            QImage faixa(int(fimX * escala) + 40, 3, QImage::Format_RGB32);
            faixa.fill(Qt::white);
            QPainter p(&faixa);
            for (const auto& [x, w] : barras)
                p.fillRect(QRectF(20 + x * escala, 0, w * escala, 3), Qt::black);
            p.end();
            codigos << decodifica::I2de5(faixa, 1);
        }
    }
    return codigos;
}

// Calls `trata` as soon as the event loop is free after a window of the program shows or hides:
// a modal window is looked at when it appears, not at the next tick of the test's watch (with
// hundreds of windows, those ticks were most of the test's time). The watch's timer stays for
// what no window's showing announces.
class AvisoJanelas : public QObject {
public:
    explicit AvisoJanelas(std::function<void()> trata) : trata_(std::move(trata)) {
        qApp->installEventFilter(this);
    }
    ~AvisoJanelas() override { qApp->removeEventFilter(this); }
    AvisoJanelas(const AvisoJanelas&) = delete;
    AvisoJanelas& operator=(const AvisoJanelas&) = delete;

    bool eventFilter(QObject* o, QEvent* e) override {
        if ((e->type() == QEvent::Show || e->type() == QEvent::Hide) && o->isWidgetType() &&
            static_cast<QWidget*>(o)->isWindow())
            QTimer::singleShot(0, this, trata_);
        return false;
    }

private:
    std::function<void()> trata_;
};

// The general check digit of a boleto's bar code (position 5): modulo 11 over the other 43 digits
// weighted 2 to 9 from the right; 0, 10 and 11 become 1.
int DigitoGeralCodigoBarras(const QString& codigo) {
    const QString resto = codigo.left(4) + codigo.mid(5);
    int soma = 0, peso = 2;
    for (qsizetype i = resto.size() - 1; i >= 0; --i) {
        soma += resto[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int d = 11 - soma % 11;
    return d == 0 || d == 10 || d == 11 ? 1 : d;
}

class PrimeiroDia : public BoletosTeste {
protected:
    void SetUp() override {
        BoletosTeste::SetUp();
        // the settings file the program keeps beside itself, one per process, removed at the end
        iniAnterior_ = Ambiente->ArquivoIni;
        Ambiente->ArquivoIni = u"teste_primeiro_dia_%1.ini"_s.arg(QCoreApplication::applicationPid());
        QFile::remove(CaminhoArquivoIni());
        Executa(u"alter sequence G_ENTIDADES restart with 2000"_s);
        // the registers' keys stay clear of the rows the scenario wrote by hand
        for (const char* g : {"G_CONTACORRENTE", "G_CARTEIRASCONTACORRENTE", "G_TITULOPAGARRECEBER",
                              "G_PARCPAGARRECEBER", "G_APROPRIACAOCENTROCUSTO", "G_MOVTOCONTACORRENTE"})
            Executa(u"alter sequence %1 restart with 3000"_s.arg(QLatin1String(g)));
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
        QFile::remove(CaminhoArquivoIni());
        Ambiente->ArquivoIni = iniAnterior_;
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
        QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : campo;
        QTest::keyClick(foco, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(foco, texto);
        Tecla(Qt::Key_Tab);
        // what the field posts after it was left runs before the next key, as between keystrokes
        QApplication::processEvents();
    }
    static void Clica(QWidget* botao) { QTest::mouseClick(botao, Qt::LeftButton); }
    // A click on the tab of `pagina`.
    static void ClicaAba(QTabWidget* abas, QWidget* pagina) {
        QTabBar* barra = abas->tabBar();
        const int i = abas->indexOf(pagina);
        ASSERT_GE(i, 0);
        Ativa(abas->window());
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center());
        ASSERT_EQ(abas->currentWidget(), pagina);
    }
    // Runs `acao` on the modal dialog of type D as soon as it is shown (generous bound: a busy machine).
    template <class D> static void QuandoAbrir(std::function<void(D&)> acao) {
        auto* t = new QTimer;
        auto* relogio = new QElapsedTimer;
        relogio->start();
        QObject::connect(t, &QTimer::timeout, [t, relogio, acao] {
            auto* d = dynamic_cast<D*>(QApplication::activeModalWidget());
            if (!d && relogio->elapsed() < 120000) return;
            t->stop();
            t->deleteLater();
            delete relogio;
            if (d) acao(*d);
        });
        t->start(20);
    }
    QString Texto(const QString& sql) { return Valor(sql).toString().trimmed(); }
    QString Mensagens() const { return Textos.join(u" | "_s); }

    // The program's openers and servers for one test (the other tests keep the set they run with):
    // every opener of the program, the banks' own module in place of the one the test server stands
    // in for it, and the printed forms' server beside ServerLumetra, logged in as the program logs
    // in to both. Undone when the result goes.
    [[nodiscard]] auto ComoOPrograma() {
        const QStringList anteriores = AberturasRegistradas();
        RegistraAberturasLumetra();
        RegistraModulo(u"TrDMCadBancos", [] { return std::make_unique<TrDMCadBancos>(); });
        cenario_->Servidor().AcrescentaServidor(ServidorCorvaneEmpresarial(), u"libServerCorvaneEmpresarial.so"_s,
                                                [](const char* classe, IClassFactory** f) {
                                                    return ServidorCorvaneEmpresarial().GetClassObject(classe, f);
                                                });
        std::shared_ptr<TCvSocketConnection> loja = cenario_->Servidor().Conexao();
        loja->ServerName = QString::fromUtf16(kProgIdRaizCorvane);
        loja->ServerGUID = QString::fromUtf16(kClassIdRaizCorvane);
        loja->Login(QString::fromUtf16(cenario::kMaria), QString::fromUtf16(cenario::kSenhaMaria));
        TCvSocketConnection* const lojaAnterior = dmClient_->SCGeralLoja;
        dmClient_->SCGeralLoja = loja.get();
        return qScopeGuard([this, anteriores, loja, lojaAnterior] {
            dmClient_->SCGeralLoja = lojaAnterior;
            for (const QString& a : AberturasRegistradas())
                if (!anteriores.contains(a)) RemoveAbertura(a);
        });
    }

    int passo_ = 0;
    QString iniAnterior_;
};

// The day through the windows: a supplier by CNPJ, a customer by CPF, a bank account with its
// wallet, a payable título in three instalments apportioned over cost centres, boletos generated
// for open instalments, a boleto keyed in the register with the instalment added with the mouse, a
// receivable título, a partial settlement with interest, the statement file reconciled with it,
// the remittance file of the boletos, the boletos printed to one PDF with their bar codes read
// back, the cash flow with its chart and its printout to PDF, and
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

    // --- a bank account: Alt+I, the agency by its code, the number and digit, a wallet added with
    // the detail's "+", Alt+G
    {
        SCOPED_TRACE("conta corrente");
        Textos.clear();
        // the branch where the company keeps its accounts gets its code
        Executa(u"update AGENCIAS set CODIGOAGENCIA = '0350', NOMEAGENCIA = 'CENTRO' where PK = 10"_s);
        // and the account the boletos are drawn on its check digit, which their bar code carries
        Executa(u"update CONTACORRENTE set DIGITOVERIFICADOR = '3' where PK = 21"_s);
        TCadContaCorrente f(nullptr);
        ASSERT_TRUE(f.Inicializa(0));
        Mostra(f);
        Tecla(Qt::Key_I, Qt::AltModifier);
        ASSERT_EQ(f.ToolBar->Estado, 1) << Mensagens().toStdString();
        Digita(f.DbLCBAgencia, u"0350"_s);
        Digita(f.DbECContaCorrente, u"3003"_s);
        Digita(f.DbECDigitoVerificador, u"7"_s);
        Digita(f.DbECIdentificacaoEmpresa, u"44556"_s);
        Clica(f.TBarDCarteiras->BotaoInclue);
        ASSERT_TRUE(f.DbENCodigoCarteira->isEnabled()) << Mensagens().toStdString();
        Digita(f.DbENCodigoCarteira, u"109"_s);
        Clica(f.TBarDCarteiras->BotaoGrava);
        EXPECT_EQ(f.cdsCarteiras()->RecordCount(), 1) << Mensagens().toStdString();
        Passo(&f, u"ContaCorrente"_s);
        // the wallet's save opened the next row: one Alt+G gives it up, saves and, the form
        // adding in batches, starts the next account
        EXPECT_EQ(f.TBarDCarteiras->Estado, 1);
        Tecla(Qt::Key_G, Qt::AltModifier);
        EXPECT_TRUE(f.ToolBar->Situacao().startsWith(u"Registro gravado"_s)) << Mensagens().toStdString();
        EXPECT_TRUE(Textos.isEmpty()) << Mensagens().toStdString();
        EXPECT_EQ(Conta(u"select count(*) from CONTACORRENTE where CONTACORRENTE = '3003' and FK_AGENCIAS = 10 "
                        "and DIGITOVERIFICADOR = '7' and FK_EMPRESAS = 1 and ATIVO = 'S' and FK_TIPOCONTA = 1"_s),
                  1)
            << Mensagens().toStdString();
        EXPECT_EQ(Conta(u"select count(*) from CARTEIRASCONTACORRENTE W join CONTACORRENTE C on C.PK = "
                        "W.FK_CONTACORRENTE where C.CONTACORRENTE = '3003' and W.CODIGO = 109 and W.ATIVO = 'S'"_s),
                  1);
    }

    // --- a payable título of the new supplier: 1.000,00 in 3 instalments, apportioned over three
    // cost centres by the company's template
    Configura(u"UTILIZARATEIOCENTROCUSTO = 'S'"_s);
    for (const auto& [pk, codigo, nome] : {std::tuple{401, 1, "ADMINISTRACAO"}, std::tuple{402, 2, "PRODUCAO"},
                                           std::tuple{403, 3, "VENDAS"}})
        Executa(u"insert into CENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGOCENTROCUSTO, DESCRICAO, ATIVO) values "
                "(%1, 10, '%2', '%3', 'S')"_s.arg(pk).arg(codigo).arg(QLatin1String(nome)));
    Executa(u"insert into RATEIOCENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO) values (451, 10, 1, "
            "'TRES PARTES')"_s);
    for (const auto& [pk, centro, perc] : {std::tuple{461, 401, "33.333333"}, std::tuple{462, 402, "33.333333"},
                                           std::tuple{463, 403, "33.333334"}})
        Executa(u"insert into PERCENTUALRATEIOCENTROCUSTO (PK, FK_RATEIOCENTROCUSTO, FK_CENTROCUSTO, PERCENTUAL) "
                "values (%1, 451, %2, %3)"_s.arg(pk).arg(centro).arg(QLatin1String(perc)));
    {
        SCOPED_TRACE("titulo a pagar");
        Textos.clear();
        TCadTituloPagar f(nullptr);
        ASSERT_TRUE(f.Inicializa(0));
        Mostra(f);
        Tecla(Qt::Key_I, Qt::AltModifier);
        ASSERT_EQ(f.ToolBar->Estado, 1) << Mensagens().toStdString();
        Digita(f.DbECNumeroTitulo, u"NF880"_s);
        Digita(f.DbLCBFornecedor, u"700"_s);
        Digita(f.DbEDDataEmissao, u"010626"_s);
        Digita(f.DBENValorOriginal, u"1000"_s);
        Digita(f.DbECHistorico, u"COMPRA DE PAPEL"_s);
        Digita(f.DBENQuantidadeParcelas, u"3"_s);
        EXPECT_EQ(f.cdsParcTitulosPagarReceber()->RecordCount(), 3) << Mensagens().toStdString();
        ClicaAba(f.PCTitulo, f.Apropriacoes->Centros.Aba);
        Digita(f.Apropriacoes->Centros.Rateio, u"1"_s);
        EXPECT_EQ(f.Apropriacoes->Centros.cds->RecordCount(), 3) << Mensagens().toStdString();
        // each lookup with its description beside the code
        const auto descricao = [&f](const QString& nome) {
            const auto* e = f.findChild<QLineEdit*>(nome);
            return e ? e->text() : u"<ausente>"_s;
        };
        EXPECT_EQ(descricao(u"ECDescricaoRateioCentroCusto"_s), u"TRES PARTES"_s);
        EXPECT_EQ(descricao(u"ECDescricaoCentroCusto"_s), u"ADMINISTRACAO"_s);
        // the list in Brazilian format: percentage and value with the decimal comma
        QAbstractItemModel* lista = f.Apropriacoes->Centros.Grid->model();
        EXPECT_EQ(lista->index(2, 2).data().toString(), u"33,333334"_s);
        EXPECT_EQ(lista->index(2, 3).data().toString(), u"333,34"_s);
        Passo(&f, u"TituloPagarRateio"_s);
        ClicaAba(f.PCTitulo, f.TSTitulo);
        Passo(&f, u"TituloPagar"_s);
        Tecla(Qt::Key_G, Qt::AltModifier);
        EXPECT_TRUE(f.ToolBar->Situacao().startsWith(u"Registro gravado"_s)) << Mensagens().toStdString();
        const QString titulo = Texto(u"select T.PK from TITULOPAGARRECEBER T join ENTIDADES E on E.PK = "
                                     "T.FK_ENTIDADES where T.DOCUMENTO = 'NF880' and T.PAGARRECEBER = 'P' and "
                                     "E.CODIGO = 700 and T.VALORTOTAL = 1000 and T.FK_EMPRESAS = 1"_s);
        ASSERT_FALSE(titulo.isEmpty()) << Mensagens().toStdString();
        // the instalments and the apportionment each add up to the total, to the cent
        EXPECT_EQ(Texto(u"select list(V, ';') from (select cast(VALORTOTAL as varchar(20)) as V from "
                        "PARCPAGARRECEBER where FK_TITULOPAGARRECEBER = %1 order by NUMERODAPARCELA)"_s.arg(titulo)),
                  u"333.33;333.33;333.34"_s);
        EXPECT_EQ(Texto(u"select list(V, ';') from (select cast(A.VALOR as varchar(20)) as V from "
                        "APROPRIACAOCENTROCUSTO A where A.FK_TITULOPAGARRECEBER = %1 order by A.FK_CENTROCUSTO)"_s
                            .arg(titulo)),
                  u"333.33;333.33;333.34"_s);
        EXPECT_EQ(Texto(u"select cast(sum(VALOREMABERTOPARCELA) as varchar(20)) from PARCPAGARRECEBER where "
                        "FK_TITULOPAGARRECEBER = %1"_s.arg(titulo)),
                  u"1000.00"_s);
    }

    // --- boletos for two open instalments of ACME: search, keypad + marks all, account and wallet
    // typed, Confirma
    // instalments falling due in the coming weeks: their boletos can still go to the bank today
    const QDate hoje = QDate::currentDate();
    Parcela(1000, 1001, u"001"_s, hoje.addDays(30), u"100"_s);
    Parcela(1010, 1011, u"002"_s, hoje.addDays(40), u"50.25"_s);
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
    Parcela(1020, 1021, u"003"_s, hoje.addDays(50), u"80"_s);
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
        // the save opened the next instalment row: one Alt+G gives it up and saves
        EXPECT_EQ(f.TBarParcelas->Estado, 1);
        Tecla(Qt::Key_G, Qt::AltModifier);
        EXPECT_EQ(f.TBarParcelas->Estado, 0);
        EXPECT_EQ(f.ToolBar->Estado, 0) << Mensagens().toStdString();
        EXPECT_EQ(Conta(u"select count(*) from BOLETOPARCPAGARRECEBER where FK_PARCPAGARRECEBER = 1021"_s), 1)
            << Mensagens().toStdString();
    }

    // --- a receivable título of the new customer: 450,50 in 2 instalments into the new account
    {
        SCOPED_TRACE("titulo a receber");
        Textos.clear();
        TCadTituloReceber f(nullptr);
        ASSERT_TRUE(f.Inicializa(0));
        Mostra(f);
        Tecla(Qt::Key_I, Qt::AltModifier);
        ASSERT_EQ(f.ToolBar->Estado, 1) << Mensagens().toStdString();
        Digita(f.DbECNumeroTitulo, u"R100"_s);
        Digita(f.DbLCBCliente, u"501"_s);
        Digita(f.DbEDDataEmissao, u"020626"_s);
        Digita(f.DBENValorOriginal, u"450,50"_s);
        Digita(f.DbECHistorico, u"VENDA DE SERVICOS"_s);
        Digita(f.DBENQuantidadeParcelas, u"2"_s);
        Digita(f.DBLCBContaCorrenteGeral, u"3003"_s);
        EXPECT_EQ(f.cdsParcTitulosPagarReceber()->RecordCount(), 2) << Mensagens().toStdString();
        Passo(&f, u"TituloReceber"_s);
        Tecla(Qt::Key_G, Qt::AltModifier);
        EXPECT_TRUE(f.ToolBar->Situacao().startsWith(u"Registro gravado"_s)) << Mensagens().toStdString();
        const QString titulo = Texto(u"select T.PK from TITULOPAGARRECEBER T join ENTIDADES E on E.PK = "
                                     "T.FK_ENTIDADES where T.DOCUMENTO = 'R100' and T.PAGARRECEBER = 'R' and "
                                     "E.CODIGO = 501 and T.VALORTOTAL = 450.50 and T.FK_EMPRESAS = 1"_s);
        ASSERT_FALSE(titulo.isEmpty()) << Mensagens().toStdString();
        EXPECT_EQ(Texto(u"select list(V, ';') from (select cast(P.VALORTOTAL as varchar(20)) || '@' || C.CONTACORRENTE "
                        "as V from PARCPAGARRECEBER P left join CONTACORRENTE C on C.PK = P.FK_CONTACORRENTE where "
                        "P.FK_TITULOPAGARRECEBER = %1 order by P.NUMERODAPARCELA)"_s.arg(titulo)),
                  u"225.25@3003;225.25@3003"_s);
    }

    // --- a partial settlement of the receivable's first instalment, late, with interest: 105,00
    // received into the new account, 5,00 of it interest
    {
        SCOPED_TRACE("baixa parcial");
        Textos.clear();
        TCadBaixaTitulosReceber f(nullptr);
        ASSERT_TRUE(f.Inicializa(0));
        Mostra(f);
        Tecla(Qt::Key_I, Qt::AltModifier);
        ASSERT_EQ(f.ToolBar->Estado, 1) << Mensagens().toStdString();
        Digita(f.DbENCodigo, u"71"_s);
        Digita(f.DbEDDataPagamento, u"150726"_s);
        Digita(f.DbLCBTipoPagamento, u"1"_s);
        Digita(f.DbLCBContaDebitada, u"3003"_s);
        Clica(f.TBarDParcelasPagas->BotaoInclue);
        ASSERT_TRUE(f.DBLCBTitulos->isEnabled()) << Mensagens().toStdString();
        Digita(f.DBLCBTitulos, u"R100-1/2"_s);
        ASSERT_EQ(f.cdsParcelasPagasBaixa()->FieldByName(u"VALORPARCELA"_s)->AsCurrency().ToString(u'.', 2),
                  u"225.25"_s)
            << Mensagens().toStdString();
        QTest::mouseClick(f.DBCBBaixaTotal, Qt::LeftButton, {}, QPoint(6, f.DBCBBaixaTotal->height() / 2));
        Digita(f.DbENValorJuros, u"5,00"_s);
        Digita(f.DbENValorPago, u"105,00"_s);
        Passo(&f, u"BaixaParcial"_s);
        Clica(f.TBarDParcelasPagas->BotaoGrava);
        EXPECT_EQ(f.cdsParcelasPagasBaixa()->RecordCount(), 1) << Mensagens().toStdString();
        // the row's save opened the next row: one Alt+G gives it up and saves
        EXPECT_EQ(f.TBarDParcelasPagas->Estado, 1);
        Tecla(Qt::Key_G, Qt::AltModifier);
        EXPECT_EQ(f.TBarDParcelasPagas->Estado, 0);
        EXPECT_TRUE(f.ToolBar->Situacao().startsWith(u"Registro gravado"_s)) << Mensagens().toStdString();
        const QString baixa = Texto(u"select PK from BAIXAPAGARRECEBER where NUMEROBAIXA = 71 and PAGARRECEBER = "
                                    "'R' and FK_EMPRESAS = 1"_s);
        ASSERT_FALSE(baixa.isEmpty()) << Mensagens().toStdString();
        // paid 105,00: 5,00 interest and 100,00 of the instalment, 125,25 left open
        EXPECT_EQ(Texto(u"select cast(B.VALORBAIXA as varchar(20)) || ';' || cast(B.VALORJUROS as varchar(20)) || "
                        "';' || cast(B.VALORPARCELAPAGO as varchar(20)) || ';' || B.BAIXATOTAL from "
                        "PARCELASPAGASBAIXA B where B.FK_BAIXAPAGARRECEBER = %1"_s.arg(baixa)),
                  u"105.00;5.00;100.00;N"_s);
        EXPECT_EQ(Texto(u"select cast(VALOREMABERTOPARCELA as varchar(20)) from PARCPAGARRECEBER where "
                        "DOCUMENTOPARCELA = 'R100-1/2'"_s),
                  u"125.25"_s);
        // the money went into the account: one credit of 105,00
        EXPECT_EQ(Texto(u"select list(M.DEBITOCREDITO || ';' || cast(M.VALOR as varchar(20)) || ';' || "
                        "C.CONTACORRENTE) from MOVTOCONTACORRENTE M join CONTACORRENTE C on C.PK = "
                        "M.FK_CONTACORRENTE where M.FK_BAIXAPAGARRECEBER = %1"_s.arg(baixa)),
                  u"C;105.00;3003"_s);
    }

    // --- a receivable keyed as the clerk keys it, no currency chosen, settled in full in "Baixa
    // Titulos" into an account kept in reais (as the demo's): its instalment is in the list, Escape
    // on the open list only closes it, and the document typed finds it
    Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, FK_MOEDAS, FK_TIPOCONTA, FK_TIPOCHAVEPIX, "
            "CONTACORRENTE, ATIVO) values (3100, 1, 10, 1, 1, 1, '7788', 'S')"_s);
    {
        SCOPED_TRACE("titulo sem moeda");
        Textos.clear();
        TCadTituloReceber f(nullptr);
        ASSERT_TRUE(f.Inicializa(0));
        Mostra(f);
        Tecla(Qt::Key_I, Qt::AltModifier);
        ASSERT_EQ(f.ToolBar->Estado, 1) << Mensagens().toStdString();
        Digita(f.DbECNumeroTitulo, u"DUP2001"_s);
        Digita(f.DbLCBCliente, u"501"_s);
        Digita(f.DbEDDataEmissao, u"100726"_s);
        Digita(f.DBENValorOriginal, u"3000,00"_s);
        Digita(f.DbECHistorico, u"VENDA A PRAZO"_s);
        Digita(f.DBENQuantidadeParcelas, u"2"_s);
        Tecla(Qt::Key_G, Qt::AltModifier);
        EXPECT_TRUE(f.ToolBar->Situacao().startsWith(u"Registro gravado"_s)) << Mensagens().toStdString();
        EXPECT_EQ(Texto(u"select count(*) from PARCPAGARRECEBER P join TITULOPAGARRECEBER T on T.PK = "
                        "P.FK_TITULOPAGARRECEBER where T.DOCUMENTO = 'DUP2001' and T.FK_MOEDAS is null and "
                        "P.DOCUMENTOPARCELA = 'DUP2001-1/2' and P.VALOREMABERTOPARCELA = 1500"_s),
                  u"1"_s);
    }
    {
        SCOPED_TRACE("baixa titulos");
        Textos.clear();
        TCadBaixaTitulosReceber f(nullptr);
        ASSERT_TRUE(f.Inicializa(0));
        Mostra(f);
        Tecla(Qt::Key_I, Qt::AltModifier);
        ASSERT_EQ(f.ToolBar->Estado, 1) << Mensagens().toStdString();
        Digita(f.DbENCodigo, u"72"_s);
        Digita(f.DbEDDataPagamento, u"200726"_s);
        Digita(f.DbLCBTipoPagamento, u"1"_s);
        Digita(f.DbLCBContaDebitada, u"7788"_s);
        Clica(f.TBarDParcelasPagas->BotaoInclue);
        ASSERT_EQ(f.TBarDParcelasPagas->Estado, 1);
        Ativa(&f);
        f.DBLCBTitulos->SetFocus();
        Tecla(Qt::Key_Down, Qt::ControlModifier);
        ASSERT_TRUE(f.DBLCBTitulos->Popup() && f.DBLCBTitulos->Popup()->isVisible());
        TCvDbGrid* lista = f.DBLCBTitulos->Grade();
        QStringList linhas;
        for (int r = 0; r < lista->model()->rowCount(); ++r)
            linhas << lista->model()->index(r, 0).data().toString() + u' ' +
                          lista->model()->index(r, 2).data().toString();
        EXPECT_TRUE(linhas.contains(u"DUP2001-1/2 1.500,00"_s)) << linhas.join(u" | "_s).toStdString();
        EXPECT_EQ(lista->model()->headerData(0, Qt::Horizontal).toString(), u"Titulo"_s);
        Passo(f.DBLCBTitulos->Popup(), u"ListaParcelas"_s);
        Tecla(Qt::Key_Escape);
        EXPECT_FALSE(f.DBLCBTitulos->Popup()->isVisible());
        EXPECT_EQ(f.TBarDParcelasPagas->Estado, 1);
        EXPECT_EQ(f.ToolBar->Estado, 1);
        Digita(f.DBLCBTitulos, u"DUP2001-1/2"_s);
        EXPECT_FALSE(Textos.contains(u"Valor inválido para o campo."_s)) << Mensagens().toStdString();
        ASSERT_EQ(f.cdsParcelasPagasBaixa()->FieldByName(u"VALORPARCELA"_s)->AsCurrency().ToString(u'.', 2),
                  u"1500.00"_s)
            << Mensagens().toStdString();
        Clica(f.TBarDParcelasPagas->BotaoGrava);
        EXPECT_EQ(f.cdsParcelasPagasBaixa()->RecordCount(), 1) << Mensagens().toStdString();
        // the test platform leaves the closed list's window active: the form is clicked to the front
        Ativa(&f);
        Tecla(Qt::Key_G, Qt::AltModifier);
        EXPECT_TRUE(f.ToolBar->Situacao().startsWith(u"Registro gravado"_s)) << Mensagens().toStdString();
        EXPECT_EQ(Texto(u"select cast(VALOREMABERTOPARCELA as varchar(20)) from PARCPAGARRECEBER where "
                        "DOCUMENTOPARCELA = 'DUP2001-1/2'"_s),
                  u"0.00"_s);
        EXPECT_EQ(Texto(u"select list(M.DEBITOCREDITO || ';' || cast(M.VALOR as varchar(20))) from MOVTOCONTACORRENTE M "
                        "join BAIXAPAGARRECEBER B on B.PK = M.FK_BAIXAPAGARRECEBER where B.NUMEROBAIXA = 72 and "
                        "B.PAGARRECEBER = 'R' and M.FK_CONTACORRENTE = 3100"_s),
                  u"C;1500.00"_s);
    }

    // --- the bank's statement of July (an OFX file) reconciled with the settlement's credit: the
    // file typed, opened, the line and the movement paired with "Associar"
    {
        SCOPED_TRACE("conciliacao");
        Textos.clear();
        TConciliacaoExtratoBancario f(nullptr);
        Mostra(f);
        Digita(f.ECArquivo,
               QString::fromUtf8(LUMETRA_SOURCE_DIR "/tests/fixtures/conciliacao/extrato_primeiro_dia.ofx"));
        Clica(f.BtnAbrirArquivo);
        // the account is found by its number in the file, the period is the file's
        ASSERT_EQ(f.DbLCBContaCorrente->Edit()->text(), u"3003"_s) << Mensagens().toStdString();
        ASSERT_EQ(f.cdsExtrato()->RecordCount(), 1) << Mensagens().toStdString();
        ASSERT_TRUE(f.cdsMovimentos()->Active()) << Mensagens().toStdString();
        ASSERT_EQ(f.cdsMovimentos()->RecordCount(), 1) << Mensagens().toStdString();
        // the statement's line, then the account's movement
        for (TCvDbGrid* g : {f.DBGExtrato, f.DBGMovimentos})
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 0)).center());
        Textos.clear();
        Clica(f.BtnAssociar);
        EXPECT_EQ(Textos, QStringList{u"Deseja associar estes movimentos ?"_s});
        Passo(&f, u"Conciliacao"_s);
        EXPECT_EQ(f.cdsExtrato()->FieldByName(u"CalcCONCILIADO"_s)->AsString(), u"S"_s);
        EXPECT_EQ(Texto(u"select list(M.IDLCTOBANCO || ';' || M.DATACOMPENSACAO || ';' || M.VINCULADO) from "
                        "MOVTOCONTACORRENTE M join CONTACORRENTE C on C.PK = M.FK_CONTACORRENTE where "
                        "C.CONTACORRENTE = '3003' and M.FK_BAIXAPAGARRECEBER is not null"_s),
                  u"PD0715;2026-07-15;N"_s);
    }

    // --- the remittance file of ACME's boletos on account 1001, wallet 109, with the layout the
    // bank's register points to (one of those every installation brings)
    Executa(u"update BANCOS set FK_CONFIGURACAOREMESSACNAB = (select PK from CONFIGURACAOREMESSACNAB where "
            "CODIGO = 341400) where CODIGOBANCO = 341"_s);
    Executa(u"update EMPRESAS set CNPJ = '12.345.678/0001-95' where PK = 1"_s);
    Executa(u"update ENTIDADES set CNPJ = '11.222.333/0001-81' where PK = 100"_s);
    Executa(u"insert into ENTIDADESENDERECOS (PK, FK_ENTIDADES, FK_TIPOENDERECOS, FK_ESTADOS, ENDERECO, NUMERO, "
            "BAIRRO, CIDADE, CEP) values (100, 100, 2, 25, 'RUA A', '10', 'CENTRO', 'SAO PAULO', '01001000')"_s);
    {
        SCOPED_TRACE("remessa");
        Textos.clear();
        QTemporaryDir saida;
        const int boletos = Conta(u"select count(*) from BOLETOS B join CARTEIRASCONTACORRENTE W on W.PK = "
                                  "B.FK_CARTEIRASCONTACORRENTE where W.PK = 31"_s);
        ASSERT_EQ(boletos, 3);
        TGeraRemessaCNAB f(nullptr);
        Mostra(f);
        Digita(f.DbLCBContaCorrente, u"1001"_s);
        Digita(f.DbLCBCarteira, u"109"_s);
        Clica(f.BtnPesquisa);
        ASSERT_TRUE(f.cdsBoletos()->Active()) << Mensagens().toStdString();
        EXPECT_EQ(f.cdsBoletos()->RecordCount(), boletos) << Mensagens().toStdString();
        Digita(f.EdDiretorio, saida.path());
        Digita(f.EdNomeArquivo, u"remessa.rem"_s);
        Passo(&f, u"Remessa"_s);
        Clica(f.BtnGerar);
        QFile arquivo(QDir(saida.path()).filePath(u"remessa.rem"_s));
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << Mensagens().toStdString();
        const QList<QByteArray> linhas = arquivo.readAll().split('\n');
        // header, a detail per boleto, the trailer; every record 400 characters and CR LF
        ASSERT_GE(linhas.size(), 2);
        EXPECT_TRUE(linhas.front().startsWith("01REMESSA01COBRANCA")) << linhas.front().toStdString();
        EXPECT_EQ(linhas.front().mid(26, 4), "0350") << linhas.front().toStdString();
        int detalhes = 0, trailers = 0;
        for (const QByteArray& l : linhas) {
            if (l.isEmpty()) continue;
            EXPECT_EQ(l.size(), 401) << l.toStdString();
            EXPECT_TRUE(l.endsWith('\r'));
            detalhes += l.startsWith('1');
            trailers += l.startsWith('9');
        }
        EXPECT_EQ(detalhes, boletos) << Mensagens().toStdString() << "\n" << linhas.join("\n").toStdString();
        EXPECT_EQ(trailers, 1);
        EXPECT_EQ(Conta(u"select count(*) from LOTEBOLETOS where ENVIORETORNO = 'E' and FK_CONTACORRENTE = 21"_s), 1);
    }

    // --- ACME's three boletos printed to one PDF file from the boleto emission (the account gets the
    // check digit the bank's bar code needs, which the scenario's account was written without)
    Executa(u"update CONTACORRENTE set DIGITOVERIFICADOR = '3' where PK = 21"_s);
    {
        SCOPED_TRACE("emissao de boletos");
        Textos.clear();
        QTemporaryDir pastaBoletos;
        const QString pdf = pastaBoletos.filePath(u"boletos.pdf"_s);
        int pedidos = 0;
        TCvRelatorio::DialogoSalvar = [pdf, &pedidos](const QString&, const QString&, const QString&, int) {
            ++pedidos;
            return pdf;
        };
        TCvRelatorio::MostraArquivo = [](const QString&) {};
        TSelEmissaoBoletos f(nullptr, 0, 0, 0, 0);
        Mostra(f);
        Digita(f.DbLCBContaCorrente, u"1001"_s);
        Digita(f.DbLCBCarteira, u"109"_s);
        QuandoAbrir<TLibConfigImpressao>([](TLibConfigImpressao& d) {
            QTest::mouseClick(d.ChkArquivo, Qt::LeftButton, {}, QPoint(6, d.ChkArquivo->height() / 2));
            Clica(d.BtnConfirma);
        });
        Passo(&f, u"EmissaoBoletos"_s);
        Clica(f.BtnImprime);
        EXPECT_EQ(pedidos, 1);
        EXPECT_TRUE(Textos.isEmpty()) << Mensagens().toStdString();
        QFile arquivoPdf(pdf);
        ASSERT_TRUE(arquivoPdf.open(QIODevice::ReadOnly)) << Mensagens().toStdString();
        const QByteArray bytes = arquivoPdf.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF-"));
        // a page per boleto
        EXPECT_EQ(bytes.count("/Type /Page ") + bytes.count("/Type /Page>>"), 3);
        // each page's bar code read back: bank 341, real, its check digit, the value after the due
        // date factor, and the free field
        const QStringList codigos = CodigosDeBarrasDoPdf(bytes);
        ASSERT_EQ(codigos.size(), 3) << codigos.join(u" "_s).toStdString();
        QStringList valores;
        for (const QString& c : codigos) {
            ASSERT_EQ(c.size(), 44) << c.toStdString();
            EXPECT_TRUE(c.startsWith(u"3419"_s)) << c.toStdString();
            EXPECT_EQ(c[4].digitValue(), DigitoGeralCodigoBarras(c)) << c.toStdString();
            // the free field: wallet 109 first, agency 0350 and account 01001 with its digit
            EXPECT_EQ(c.mid(19, 3), u"109"_s) << c.toStdString();
            EXPECT_EQ(c.mid(31, 9), u"035001001"_s) << c.toStdString();
            valores << c.mid(9, 10);
        }
        valores.sort();
        EXPECT_EQ(valores, (QStringList{u"0000005025"_s, u"0000008000"_s, u"0000010000"_s}));
    }

    // --- the cash flow of the next 45 days and its chart: ACME's two open instalments come in
    // (the instalments written straight into the database get the forecast date the título form
    // fills from the due date)
    Executa(u"update PARCPAGARRECEBER set DATAPREVISAO = DATAVENCIMENTO where DATAPREVISAO is null"_s);
    {
        SCOPED_TRACE("fluxo de caixa");
        Textos.clear();
        TSelConFluxoCaixa f(nullptr);
        Mostra(f);
        Digita(f.EDEmissaoInicial, hoje.toString(u"ddMMyy"_s));
        Digita(f.EDEmissaoFinal, hoje.addDays(45).toString(u"ddMMyy"_s));
        bool abriu = false;
        QTemporaryDir pastaPdf;
        const QString pdf = pastaPdf.filePath(u"fluxo.pdf"_s);
        QuandoAbrir<TConFluxoCaixaSintetico>([&](TConFluxoCaixaSintetico& r) {
            abriu = true;
            ASSERT_FALSE(r.Dias().empty());
            EXPECT_EQ(r.Dias().front().Data, hoje);
            Currency entrou;
            for (const TDiaFluxo& d : r.Dias()) entrou += d.SaldoDia;
            // 100,00 and 50,25 fall due in the period; nothing else moves
            EXPECT_EQ(entrou.ToString(u'.', 2), u"150.25"_s);
            EXPECT_EQ(r.SaldoAtual(), r.SaldoAnterior() + entrou);
            EXPECT_EQ(r.SaldoAtual(), r.Dias().back().Saldo);
            Passo(&r, u"FluxoCaixa"_s);
            // the chart: whole day labels and amounts in Brazilian format
            ClicaAba(r.Paginas(), r.Grafico(0)->parentWidget());
            QStringList rotulos;
            for (QGraphicsItem* i : r.Grafico(0)->scene()->items()) {
                if (auto* t = dynamic_cast<QGraphicsTextItem*>(i)) rotulos << t->toPlainText();
                if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(i)) rotulos << t->text();
            }
            const QString dia = hoje.addDays(1).toString(u"dd/MM"_s);
            EXPECT_TRUE(rotulos.contains(dia)) << rotulos.join(u" "_s).toStdString();
            bool brasileiro = false;
            for (const QString& t : rotulos) {
                EXPECT_FALSE(t.contains(u'…')) << t.toStdString();
                if (QRegularExpression(u"^-?\\d{1,3}(\\.\\d{3})*,\\d{2}$"_s).match(t).hasMatch()) brasileiro = true;
                EXPECT_FALSE(QRegularExpression(u"^-?\\d+\\.\\d{2}$"_s).match(t).hasMatch()) << t.toStdString();
            }
            EXPECT_TRUE(brasileiro) << rotulos.join(u" "_s).toStdString();
            for (QAbstractAxis* eixo : r.Grafico(0)->chart()->axes()) EXPECT_FALSE(eixo->labelsTruncated());
            Passo(&r, u"FluxoCaixaGrafico"_s);
            // the synthetic flow printed to a PDF file, on a machine without a printer
            ClicaAba(r.Paginas(), r.Paginas()->widget(0));
            auto* imprime = r.findChild<QPushButton*>(u"BtnImprimeSintetico"_s);
            ASSERT_NE(imprime, nullptr);
            TCvRelatorio::DialogoSalvar = [pdf](const QString&, const QString&, const QString&, int) { return pdf; };
            TCvRelatorio::MostraArquivo = [](const QString&) {};
            QuandoAbrir<TLibConfigImpressao>([](TLibConfigImpressao& d) {
                QTest::mouseClick(d.ChkArquivo, Qt::LeftButton, {}, QPoint(6, d.ChkArquivo->height() / 2));
                Clica(d.BtnConfirma);
            });
            Clica(imprime);
            r.close();
        });
        Clica(f.BBOk);
        EXPECT_TRUE(abriu) << Mensagens().toStdString();
        // a PDF of at least one page
        QFile arquivoPdf(pdf);
        ASSERT_TRUE(arquivoPdf.open(QIODevice::ReadOnly)) << Mensagens().toStdString();
        const QByteArray bytes = arquivoPdf.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF-"));
        EXPECT_TRUE(QRegularExpression(u"/Type\\s*/Page[^s]"_s).match(QString::fromLatin1(bytes)).hasMatch());
        EXPECT_FALSE(Mensagens().contains(u"Não há impressoras"_s)) << Mensagens().toStdString();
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
        // the export file, chosen with a click on its caption
        {
            TCvGroupButton* arquivo = f.RGTipoDestino->PegaBotao(0);
            QStyleOptionButton opcao;
            opcao.initFrom(arquivo);
            opcao.text = arquivo->text();
            Ativa(&f);
            QTest::mouseClick(arquivo, Qt::LeftButton, {},
                              arquivo->style()->subElementRect(QStyle::SE_RadioButtonContents, &opcao, arquivo).center());
            ASSERT_EQ(f.RGTipoDestino->ItemIndex(), 0);
        }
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

// The registers that were taller than a 1366x768 screen (and the settlement with its instalment
// section): each fits the screen it is shown on, no larger than 1366x768, with its toolbar on top,
// and its last field is reached with Tab and scrolled into sight.
TEST_F(PrimeiroDia, FormsCabemNaTelaEOUltimoCampoEAlcancado) {
    const auto confere = [this](TCadastroBase& f, const char* nome) {
        SCOPED_TRACE(nome);
        Textos.clear();
        ASSERT_TRUE(f.Inicializa(0));
        Mostra(f);
        const QRect tela = f.screen()->availableGeometry();
        const QSize limite(std::min(1366, tela.width()), std::min(768, tela.height()));
        EXPECT_LE(f.frameGeometry().height(), limite.height());
        EXPECT_LE(f.frameGeometry().width(), 1366);
        EXPECT_TRUE(f.rect().contains(QRect(f.ToolBar->mapTo(&f, QPoint(0, 0)), f.ToolBar->size())));
        // the bottom-most field of the data panel that Tab stops at
        QWidget* ultimo = nullptr;
        int fundo = -1;
        for (QWidget* w : f.PanelDados->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(f.PanelDados) || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) continue;
            const int y = w->mapTo(f.PanelDados, QPoint(0, w->height())).y();
            if (y > fundo) {
                fundo = y;
                ultimo = w;
            }
        }
        ASSERT_NE(ultimo, nullptr);
        // the register in insert mode, as a clerk fills it; a supplier is first looked up by its
        // document
        if (dynamic_cast<TCadFornecedores*>(&f))
            QuandoAbrir<TPesqEntidadeCnpjCpf>([this](TPesqEntidadeCnpjCpf& d) {
                Digita(d.EdCnpjCpf, u"11222333000181"_s);
                Clica(d.BtnConfirma);
            });
        Tecla(Qt::Key_I, Qt::AltModifier);
        Ativa(&f);
        bool alcancado = false;
        for (int i = 0; i < 300 && !alcancado; ++i) {
            QWidget* foco = QApplication::focusWidget();
            if (!foco) break;
            alcancado = foco == ultimo || ultimo->isAncestorOf(foco);
            if (!alcancado) QTest::keyClick(foco, Qt::Key_Tab);
            // a required field left empty keeps the focus: the test gives it a value and goes on;
            // in a lookup, the first row of its list, dropped with Alt+Down and taken with Enter
            if (QApplication::focusWidget() == foco && !alcancado) {
                auto* e = qobject_cast<QLineEdit*>(foco);
                if (e && qobject_cast<TCvCustomDbLookupComboBox1*>(foco->parentWidget())) {
                    e->clear();
                    QTest::keyClick(e, Qt::Key_Down, Qt::AltModifier);
                    Tecla(Qt::Key_Return);
                    Ativa(&f);
                } else if (e) {
                    QTest::keyClicks(e, u"1"_s);
                }
                if (QApplication::focusWidget() == foco) QTest::keyClick(foco, Qt::Key_Tab);
            }
        }
        ASSERT_TRUE(alcancado) << ultimo->objectName().toStdString() << " | " << Mensagens().toStdString();
        QApplication::processEvents();
        // in sight: inside the window and not hidden by a scroll area around it
        const QRect naJanela(ultimo->mapTo(&f, QPoint(0, 0)), ultimo->size());
        EXPECT_TRUE(f.rect().contains(naJanela)) << ultimo->objectName().toStdString();
        EXPECT_FALSE(ultimo->visibleRegion().isEmpty()) << ultimo->objectName().toStdString();
        Passo(&f, QString::fromLatin1(nome));
        // a grid reached is left with the next Tab, as a field is
        if (qobject_cast<QAbstractItemView*>(ultimo)) {
            Tecla(Qt::Key_Tab);
            EXPECT_FALSE(ultimo->hasFocus()) << ultimo->objectName().toStdString();
        }
        Tecla(Qt::Key_Escape);
    };
    {
        TCadFornecedores f(nullptr);
        confere(f, "TelaFornecedores");
    }
    {
        TCadContaCorrente f(nullptr);
        confere(f, "TelaContaCorrente");
    }
    {
        TCadBaixaTitulosReceber f(nullptr);
        confere(f, "TelaBaixaTitulosReceber");
    }
}

// Every form of the main menu, opened as its item opens it, on the 1366x768 screen of this
// program: the window with its frame fits the screen's free area, a toolbar it has is in sight,
// and its bottom-most field is in sight or brought into it by the scroll area that holds it, as a
// Tab into it does. The forms a form opens on its way in are looked at in turn. Each window is
// closed with its own cancel; questions on the way are answered "Não".
TEST_F(PrimeiroDia, CadaFormDoMenuCabeNaTela) {
    const auto programa = ComoOPrograma();
    DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
        // a form of the program is shown, to be looked at as the others
        if (p.Dialogo.startsWith(u'T')) return std::nullopt;
        Textos << p.Texto;
        if (p.Dialogo == QLatin1String("MensagemBotoes")) return 2;
        return p.Tipo == 3 ? 7 : 1;
    });
    QWidget principal;
    principal.setObjectName(u"Principal"_s);
    principal.resize(1000, 600);
    Mostra(principal);

    QString item;
    QStringList vistas, falhas, semJanela;
    const auto confere = [&](QWidget* w) {
        const QString nome = item + u" / "_s + QString::fromLatin1(w->metaObject()->className());
        vistas << nome;
        QApplication::processEvents();
        const QRect livre = w->screen()->availableGeometry();
        const QRect janela = w->frameGeometry();
        if (janela.width() > livre.width() || janela.height() > livre.height())
            falhas << u"%1: %2x%3 maior que %4x%5"_s.arg(nome)
                          .arg(janela.width())
                          .arg(janela.height())
                          .arg(livre.width())
                          .arg(livre.height());
        for (TCvToolBar* barra : w->findChildren<TCvToolBar*>()) {
            if (!barra->isVisibleTo(w) || barra->window() != w) continue;
            if (!w->rect().contains(QRect(barra->mapTo(w, QPoint(0, 0)), barra->size())))
                falhas << nome + u": barra de ferramentas fora da janela"_s;
        }
        // the bottom-most field that can take the focus, outside grids and lists (a control of no
        // size, as the tab bar of a page control whose pages are all hidden, shows nothing)
        QWidget* ultimo = nullptr;
        int fundo = -1;
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (c->window() != w || !c->isVisibleTo(w) || !c->isEnabled() || !(c->focusPolicy() & Qt::TabFocus) ||
                c->focusProxy() || qobject_cast<QAbstractButton*>(c) || c->size().isEmpty())
                continue;
            bool emLista = false;
            for (QWidget* p = c->parentWidget(); p && p != w; p = p->parentWidget())
                emLista = emLista || qobject_cast<QAbstractItemView*>(p);
            if (emLista) continue;
            const int y = c->mapTo(w, QPoint(0, c->height())).y();
            if (y > fundo) {
                fundo = y;
                ultimo = c;
            }
        }
        if (!ultimo) return;
        for (QWidget* p = ultimo->parentWidget(); p && p != w; p = p->parentWidget())
            if (auto* s = qobject_cast<QScrollArea*>(p)) s->ensureWidgetVisible(ultimo);
        QApplication::processEvents();
        const QRect campo(ultimo->mapTo(w, QPoint(0, 0)), ultimo->size());
        if (!w->rect().contains(campo) || ultimo->visibleRegion().isEmpty())
            falhas << nome + u": o campo "_s + ultimo->objectName() + u" fica fora da janela"_s;
    };
    // the modal windows, looked at and closed as they come
    // a window looked at carries a mark (an address alone may come back with the next window)
    const auto visto = [](QWidget* w) {
        const bool ja = w->property("conferidaNoTeste").toBool();
        w->setProperty("conferidaNoTeste", true);
        return ja;
    };
    bool ocupado = false;
    QTimer relogio;
    relogio.setInterval(40);
    const auto trata = [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (ocupado || !m) return;
        static const QStringList semBloqueio = {u"TLibAguardeProcessando"_s, u"TLibCancelaImpressao"_s};
        if (semBloqueio.contains(QString::fromLatin1(m->metaObject()->className()))) return;
        ocupado = true;
        if (!visto(m)) confere(m);
        if (auto* d = qobject_cast<QDialog*>(m))
            d->reject();
        else
            m->close();
        ocupado = false;
    };
    QObject::connect(&relogio, &QTimer::timeout, trata);
    relogio.start();
    AvisoJanelas aviso(trata);
    // the company's configuration as the scenario leaves it, then with every switch that adds a
    // part to a form turned on (the tallest layouts)
    const struct {
        QString nome, atribuicoes;
    } configuracoes[] = {
        {u"sem opções"_s, {}},
        {u"todas as opções"_s,
         u"UTILIZACLASSFINANCEIRA = 'S', UTILIZARATEIOCENTROCUSTO = 'S', UTILIZARATEIOAREAS = 'S', "
         "USAMOVIMENTOVINCULADO = 'S', USATIPODOCUMENTO = 'S', USAREEMBOLSOSCLIENTES = 'S', "
         "USANOTAEMPENHO = 'S', INTEGRACOMCONTABILIDADE = 'S', ALTERARATEIOLANCAMENTO = 'S'"_s},
    };
    for (const auto& configuracao : configuracoes) {
        if (!configuracao.atribuicoes.isEmpty()) Configura(configuracao.atribuicoes);
        for (const TDefItemMenu& d : DefinicaoMenuPrincipal()) {
            if (d.Tipo != TTipoItemMenu::Comando || d.Abertura.isEmpty() || !AberturaRegistrada(d.Abertura))
                continue;
            if (d.Acao == TAcaoMenu::Sair || d.Acao == TAcaoMenu::TrocaUsuario ||
                d.Acao == TAcaoMenu::AtualizaAlertas)
                continue;
            item = configuracao.nome + u" / "_s + d.Nome;
            SCOPED_TRACE(item.toStdString());
            const qsizetype vistasAntes = vistas.size();
            Textos.clear();
            const QList<QWidget*> antes = QApplication::topLevelWidgets();
            try {
                ExecutaAbertura(d.Abertura, &principal,
                                d.Acao == TAcaoMenu::CadEmpresa ? QVariantList{Ambiente->PkEmpresa}
                                                                : d.Argumentos);
            } catch (const std::exception& e) {
                Textos << QString::fromUtf8(e.what());
            }
            // a window left open (not modal) is looked at and closed too
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (antes.contains(w) || !w->isVisible() || visto(w)) continue;
                confere(w);
                w->close();
            }
            QApplication::processEvents();
            Ativa(&principal);
            if (vistas.size() == vistasAntes) semJanela << item + u": "_s + Textos.join(u" | "_s);
        }
    }
    relogio.stop();
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u"\n"_s).toStdString();
    // the menu's forms were opened, not merely their items walked
    EXPECT_TRUE(semJanela.isEmpty()) << semJanela.join(u"\n"_s).toStdString();
    std::cout << vistas.size() << " janelas\n";
}

// Every form of the menu, each of its lookups and item lists dropped down and closed again with Esc
// (as the user does), the last one left open, then the form closed and freed by its opener: the
// lists that close as the form goes run nothing of the form (a crash here, or under the
// sanitizers a use of a freed form).
TEST_F(PrimeiroDia, CadaFormDoMenuFechaComAsListasAbertas) {
    const auto programa = ComoOPrograma();
    DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
        if (p.Dialogo.startsWith(u'T')) return std::nullopt;
        Textos << p.Texto;
        if (p.Dialogo == QLatin1String("MensagemBotoes")) return 2;
        return p.Tipo == 3 ? 7 : 1;
    });
    QWidget principal;
    principal.setObjectName(u"Principal"_s);
    principal.resize(1000, 600);
    Mostra(principal);

    QString item;
    QStringList listas, semJanela;
    int forms = 0;
    // the window's lists: the lookups and the item combos the user can reach
    const auto abreListas = [&](QWidget* w) {
        ++forms;
        QApplication::processEvents();
        QList<TCvCustomComboBox1*> combos;
        for (TCvCustomComboBox1* c : w->findChildren<TCvCustomComboBox1*>())
            if (c->window() == w && c->isVisibleTo(w) && c->CanFocus() && !c->ReadOnly()) combos << c;
        for (qsizetype i = 0; i < combos.size(); ++i) {
            TCvCustomComboBox1* c = combos[i];
            Ativa(w);
            c->Edit()->setFocus();
            QTest::keyClick(c->Edit(), Qt::Key_Down, Qt::ControlModifier);
            QWidget* lista = QApplication::activePopupWidget();
            if (!lista) continue;
            listas << item + u" / "_s + c->objectName();
            // the last list stays open while the form goes
            if (i + 1 == combos.size()) return;
            QWidget* foco = QApplication::focusWidget();
            QTest::keyClick(foco ? foco : lista, Qt::Key_Escape);
            if (QApplication::activePopupWidget() == lista) lista->close();
        }
    };
    const auto visto = [](QWidget* w) {
        const bool ja = w->property("listasAbertasNoTeste").toBool();
        w->setProperty("listasAbertasNoTeste", true);
        return ja;
    };
    QPointer<QWidget> ocupado;
    QTimer relogio;
    relogio.setInterval(40);
    const auto trata = [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || m == ocupado) return;
        static const QStringList semBloqueio = {u"TLibAguardeProcessando"_s, u"TLibCancelaImpressao"_s};
        if (semBloqueio.contains(QString::fromLatin1(m->metaObject()->className()))) return;
        if (ocupado) {
            // a search a lookup opened in place of its list: closed, its form goes on
            if (auto* d = qobject_cast<QDialog*>(m))
                d->reject();
            else
                m->close();
            return;
        }
        ocupado = m;
        if (!visto(m)) abreListas(m);
        // closed with a list still open: the opener frees the form
        if (auto* d = qobject_cast<QDialog*>(m))
            d->reject();
        else
            m->close();
        ocupado = nullptr;
    };
    QObject::connect(&relogio, &QTimer::timeout, trata);
    relogio.start();
    AvisoJanelas aviso(trata);
    for (const TDefItemMenu& d : DefinicaoMenuPrincipal()) {
        if (d.Tipo != TTipoItemMenu::Comando || d.Abertura.isEmpty() || !AberturaRegistrada(d.Abertura)) continue;
        if (d.Acao == TAcaoMenu::Sair || d.Acao == TAcaoMenu::TrocaUsuario || d.Acao == TAcaoMenu::AtualizaAlertas)
            continue;
        item = d.Nome;
        SCOPED_TRACE(item.toStdString());
        const int antes = forms;
        const QList<QWidget*> janelas = QApplication::topLevelWidgets();
        try {
            ExecutaAbertura(d.Abertura, &principal,
                            d.Acao == TAcaoMenu::CadEmpresa ? QVariantList{Ambiente->PkEmpresa} : d.Argumentos);
        } catch (const std::exception& e) {
            Textos << QString::fromUtf8(e.what());
        }
        // a window left open (not modal) goes the way of a window closed by the user
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (janelas.contains(w) || !w->isVisible() || w->windowType() == Qt::Popup || visto(w)) continue;
            abreListas(w);
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        while (QWidget* p = QApplication::activePopupWidget())
            p->close();
        QApplication::processEvents();
        Ativa(&principal);
        if (forms == antes) semJanela << item;
    }
    relogio.stop();
    EXPECT_TRUE(semJanela.isEmpty()) << semJanela.join(u"\n"_s).toStdString();
    // lists were reached, not only forms (a register's lookups take input only while a record is
    // typed: the selection forms' lists are the ones open here)
    EXPECT_FALSE(listas.isEmpty());
    std::cout << forms << " janelas, " << listas.size() << " listas abertas\n";
}

} // namespace
