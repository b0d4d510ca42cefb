/*
 * Sends customers a collection e-mail that lists their overdue or upcoming titles. Pesquisa loads
 * the customers, their addresses and their instalments and marks every customer; the user then
 * changes the marks, and Confirma sends one message per marked customer. Moving to another
 * customer filters the instalments through the AfterScroll hook, and both the grids and the
 * sending loop depend on that. Two panels, the selection and the data, take turns being enabled,
 * and this also tells the form which stage it is in.
 */
#include "banking/FSelEmailCobranca.h"

#include "banking/LibBoletos.h"
#include "framework/LibAberturas.h"
#include "client/LibFuncoesSeguranca.h"
#include "collection/CvBoleto.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/CLibMail.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"
#include "reports/FSelRelatorioCodigos.h"

#include <QDate>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The two values of the mark column, one character each to fit its declared size of 1. Marcado and
// the row highlight compare with the first, so all writing of marks has to use this pair.
const QString kMarcado = u"X"_s;
const QString kDesmarcado = u" "_s;

QString DataBr(TDateTime d) {
    return ToQDate(d).toString(u"dd/MM/yyyy"_s);
}

// Returns a real date, not text; an empty edit gives 30 December 1899, so the search parameters
// always hold a valid date.
QDate DataParametro(TDateTime d) {
    return d == DataVazia ? QDate(1899, 12, 30) : ToQDate(d);
}

// A missing column, a null and a blank value all come back as an empty string, so callers need a
// single test.
QString Texto(const TDataSet& ds, const QString& nome) {
    const TField* f = ds.FindField(nome);
    return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

QPushButton* Botao(QWidget* pai, const QString& nome, const QString& texto) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    return b;
}

} // namespace

// Builds plain text with "\r" alone as the line break. Two instalments give two "Documento:" lines
// between the opening sentence and the closing; an empty list leaves just those two parts.
QString CorpoEmailCobranca(bool Vencidos, const std::vector<TParcelaCobranca>& Parcelas, const QString& Empresa,
                           const QString& Telefone, const QString& Site) {
    QString c = Vencidos ? u"Informamos que não constam em nossos controles a quitação do(s) título(s) abaixo."_s
                         : u"Segue abaixo relação de título(s) a vencer."_s;
    c += u"\r\r"_s;
    for (const TParcelaCobranca& p : Parcelas)
        c += u"Documento: "_s + p.Documento + u" Emissão: "_s + DataBr(p.Emissao) + u" Vencimento: "_s +
             DataBr(p.Vencimento) + u" Valor: R$ "_s + FormataValorBoleto(p.ValorEmAberto) + u"\r"_s;
    c += u"\rCaso os pagamentos já tenham sido realizados, favor desconsiderar este email.\r"_s;
    c += u"\rQuaisquer dúvidas favor entrar em contato.\r"_s;
    // The labels are fixed: a company without a phone still gets the "Fone: " line, with nothing
    // after it.
    c += u"\rAtenciosamente,\r\r"_s + Empresa + u"\rFone: "_s + Telefone + u"\r"_s + Site;
    return c;
}

// A replaceable static hook shared by all forms of this class. By default it hands the message to
// EnviaEmail; Confirma treats an empty hook as a message that was not sent.
TSelEmailCobranca::TEnvio TSelEmailCobranca::EnviaEmailCobranca = [](const QString& Para, const QString& Assunto,
                                                                      const QString& Corpo) {
    return EnviaEmail(Para, QString(), QString(), Assunto, Corpo, QString(), false);
};

// Wires everything but loads nothing: the datasets stay closed until Pesquisa. lVencidos is fixed
// for the life of the form and picks the search flags, the subject and the opening sentence.
TSelEmailCobranca::TSelEmailCobranca(QWidget* Owner, bool lVencidos) : QDialog(Owner), Vencidos(lVencidos) {
    setObjectName(u"SelEmailCobranca"_s);
    setWindowTitle(u"Envio de Emails de Cobrança de Títulos"_s);
    conexao_ = ConexaoModulo(u"DMEmailCobranca"_s);
    entidades_ = std::make_unique<TCvClientDataSet>(u"cdsEntidades"_s, this);
    entidades_->SetRemoteServer(conexao_.get());
    entidades_->SetProviderName(u"dspEntidades"_s);
    // The mark exists only in the client, not in the provider's data, and has to be declared
    // before the dataset is opened.
    entidades_->AddCalculatedField(u"CalcMarcado"_s, ftString, 1, fkInternalCalc);
    // Has no provider, unlike the other datasets: Pesquisa links it to a field of the customer
    // rows that holds the addresses.
    emails_ = std::make_unique<TCvClientDataSet>(u"cdsEmailsCliente"_s, this);
    parcelas_ = std::make_unique<TCvClientDataSet>(u"cdsParcelasReceber"_s, this);
    parcelas_->SetRemoteServer(conexao_.get());
    parcelas_->SetProviderName(u"dspParcelasReceber"_s);
    empresa_ = std::make_unique<TCvClientDataSet>(u"cdsEmpresa"_s, this);
    empresa_->SetRemoteServer(conexao_.get());
    empresa_->SetProviderName(u"dspEmpresas"_s);
    fonteEntidades_ = new TDataSource(this);
    fonteEntidades_->SetDataSet(entidades_.get());
    fonteParcelas_ = new TDataSource(this);
    fonteParcelas_->SetDataSet(parcelas_.get());

    PSelecao = new QFrame(this);
    PSelecao->setObjectName(u"PSelecao"_s);
    PSelecao->setFrameShape(QFrame::StyledPanel);
    auto* fs = new QFormLayout(PSelecao);
    DbLCBCliente = LookupSelecaoBoleto(PSelecao, fs, u"Cliente"_s, u"DbLCBCliente"_s,
                                       u"Select T.PK, T.CODIGO, T.NOME From ENTIDADES T Where T.CLIENTE = 'S' and "
                                       "(T.FK_EMPRESAS = :FK_EMPRESAS or T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and "
                                       "ClausulaLookup"_s,
                                       u"CODIGO"_s, u"NOME"_s);
    DbLCBCliente->EditAssociado()->setPlaceholderText(u"Todos os Clientes"_s);
    // Fill the two markers of the customer SELECT above, which accepts customers of the company or
    // of its group.
    DefineParametroSelecao(DbLCBCliente, u"FK_EMPRESAS"_s, Ambiente ? Ambiente->PkEmpresa : 0);
    DefineParametroSelecao(DbLCBCliente, u"FK_GRUPOEMPRESAS"_s, Ambiente ? Ambiente->PkGrupoEmpresas : 0);
    // Creates both edits and stores them in the members through the references. Unlike the cheque
    // selection, it does not link the final date to the initial one.
    const auto periodo = [&](const QString& li, const QString& lf, TCvEditDate*& inicial, TCvEditDate*& final,
                             const QString& sufixo) {
        inicial = new TCvEditDate(PSelecao);
        inicial->setObjectName(u"ED"_s + sufixo + u"Inicial"_s);
        final = new TCvEditDate(PSelecao);
        final->setObjectName(u"ED"_s + sufixo + u"Final"_s);
        auto* h = new QHBoxLayout;
        h->addWidget(inicial);
        h->addWidget(new QLabel(lf, PSelecao));
        h->addWidget(final);
        h->addStretch();
        fs->addRow(li, h);
    };
    periodo(u"Emissão Inicial"_s, u"Emissão Final"_s, EDEmissaoInicial, EDEmissaoFinal, u"Emissao"_s);
    periodo(u"Vcto Inicial"_s, u"Vcto Final"_s, EDVencimentoInicial, EDVencimentoFinal, u"Vencimento"_s);
    BtnPesquisa = Botao(PSelecao, u"BtnPesquisa"_s, u"&Pesquisa"_s);
    BtnSair = Botao(PSelecao, u"BtnSair"_s, u"&Sair"_s);
    auto* bs = new QHBoxLayout;
    bs->addStretch();
    bs->addWidget(BtnPesquisa);
    bs->addWidget(BtnSair);
    fs->addRow(bs);

    PDados = new QFrame(this);
    PDados->setObjectName(u"PDados"_s);
    PDados->setFrameShape(QFrame::StyledPanel);
    auto* vd = new QVBoxLayout(PDados);
    DBGEntidades = new TCvDbGrid(PDados);
    DBGEntidades->setObjectName(u"DBGEntidades"_s);
    DBGEntidades->SetDataSource(fonteEntidades_);
    DBGEntidades->SetColunas(std::vector<TColunaDbGrid>{
        {u"CalcMarcado"_s, u"Enviar"_s}, {u"NOME"_s, u"Nome"_s}, {u"NOMEFANTASIA"_s, u"Nome Fantasia"_s}});
    DBGSelecaoDuplicatas = new TCvDbGrid(PDados);
    DBGSelecaoDuplicatas->setObjectName(u"DBGSelecaoDuplicatas"_s);
    DBGSelecaoDuplicatas->SetDataSource(fonteParcelas_);
    DBGSelecaoDuplicatas->SetColunas(std::vector<TColunaDbGrid>{{u"TIPODOCUMENTO"_s, u"Doc"_s},
                                                                {u"DOCUMENTOPARCELA"_s, u"Documento"_s},
                                                                {u"DATAEMISSAO"_s, u"Emissão"_s},
                                                                {u"DATAVENCIMENTO"_s, u"Vencimento"_s},
                                                                {u"DATAPREVISAO"_s, u"Previsão"_s},
                                                                {u"VALORTOTALPARCELA"_s, u"Valor Total"_s},
                                                                {u"VALOREMABERTOPARCELA"_s, u"Valor em Aberto"_s},
                                                                {u"STATUSATUAL"_s, u"Status"_s}});
    // the rows of marked customers stand out in both lists
    DBGEntidades->OnDestacaLinha = [this](TCvDbGrid*, int Linha, bool& lDestaca) {
        // Reads the mark of the row being painted, not of the current one. Moving the cursor to
        // read it would fire AfterScroll and refilter the instalments during painting.
        TClientDataSet& ds = *entidades_;
        lDestaca = ds.ValueAt(Linha, ds.FieldByName(u"CalcMarcado"_s)->Index()).toString() == kMarcado;
    };
    // The row number is not needed: the list holds only instalments of the current customer, so
    // that customer's mark applies to all of them.
    DBGSelecaoDuplicatas->OnDestacaLinha = [this](TCvDbGrid*, int, bool& lDestaca) { lDestaca = Marcado(); };
    vd->addWidget(DBGEntidades, 1);
    vd->addWidget(DBGSelecaoDuplicatas, 1);
    DBEHistorico = new QLineEdit(PDados);
    DBEHistorico->setObjectName(u"DBEHistorico"_s);
    DBEHistorico->setReadOnly(true);
    auto* fh = new QFormLayout;
    fh->addRow(u"Historico"_s, DBEHistorico);
    vd->addLayout(fh);
    BtnMarcaDesmarca = Botao(PDados, u"BtnMarcaDesmarca"_s, u"[ &Espaço ] Marca/Desmarca"_s);
    BtnDesmarcaTodos = Botao(PDados, u"BtnDesmarcaTodos"_s, u"[ - ] &Desmarca Todos"_s);
    BtnMarcaTodos = Botao(PDados, u"BtnMarcaTodos"_s, u"[ + ] Marca &Todos"_s);
    BtnConfirma = Botao(PDados, u"BtnConfirma"_s, u"&Confirma"_s);
    BtnCancela = Botao(PDados, u"BtnCancela"_s, u"C&ancela"_s);
    BtnIrEntidades = Botao(PDados, u"BtnIrEntidades"_s, u"Cliente"_s);
    BtnIrTitulo = Botao(PDados, u"BtnIrTitulo"_s, u"Título"_s);
    auto* bd = new QHBoxLayout;
    for (QPushButton* b : {BtnMarcaDesmarca, BtnDesmarcaTodos, BtnMarcaTodos, BtnIrEntidades, BtnIrTitulo})
        bd->addWidget(b);
    bd->addStretch();
    bd->addWidget(BtnConfirma);
    bd->addWidget(BtnCancela);
    vd->addLayout(bd);
    // The form starts at the selection stage. Pesquisa and Cancela swap the two panels, and Escape
    // looks at this state.
    PDados->setEnabled(false);

    auto* corpo = new QVBoxLayout(this);
    corpo->addWidget(PSelecao);
    corpo->addWidget(PDados, 1);

    connect(BtnPesquisa, &QPushButton::clicked, this, [this] { Pesquisa(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnMarcaDesmarca, &QPushButton::clicked, this, [this] { MarcaDesmarca(); });
    connect(BtnMarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(true); });
    connect(BtnDesmarcaTodos, &QPushButton::clicked, this, [this] { MarcaTodos(false); });
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, [this] { Cancela(); });
    connect(DBGEntidades, &QAbstractItemView::doubleClicked, this, [this] { MarcaDesmarca(); });
    // Shared by the button and the double click in the instalment list; without a current
    // instalment there is no key to open.
    const auto irTitulo = [this] {
        if (!parcelas_->Active() || parcelas_->IsEmpty()) return;
        ExecutaAbertura(u"AbreCadTituloReceber"_s, this, {parcelas_->FieldByName(u"PK"_s)->AsInteger()});
    };
    connect(BtnIrTitulo, &QPushButton::clicked, this, irTitulo);
    connect(DBGSelecaoDuplicatas, &QAbstractItemView::doubleClicked, this, irTitulo);
    connect(BtnIrEntidades, &QPushButton::clicked, this, [this] {
        if (!entidades_->Active() || entidades_->IsEmpty()) return;
        ExecutaAbertura(u"AbreCadClientes"_s, this, {entidades_->FieldByName(u"PK"_s)->AsInteger()});
    });
    // Each button works only if its target form is registered. Qt keeps a child that was disabled
    // explicitly disabled when its panel is enabled again, so this survives Pesquisa.
    BtnIrTitulo->setEnabled(AberturaRegistrada(u"AbreCadTituloReceber"_s));
    BtnIrEntidades->setEnabled(AberturaRegistrada(u"AbreCadClientes"_s));
    // These two hooks form a chain: a new current customer filters the instalments, and the move
    // to the first instalment updates the history text.
    entidades_->AfterScroll = [this](TClientDataSet&) { FiltraParcelas(); };
    parcelas_->AfterScroll = [this](TClientDataSet& ds) {
        DBEHistorico->setText(ds.Active() && !ds.IsEmpty() ? Texto(ds, u"DESCRICAOHISTORICO"_s) : QString());
    };
    // Lets the form see the marking keys before the customer grid handles them itself.
    DBGEntidades->installEventFilter(this);
    resize(900, 640);
}

// The hooks go first because closing a dataset may move its cursor, and they would then touch
// controls of a form being torn down. Next the data sources and the address link let go, and only
// then are the datasets closed.
TSelEmailCobranca::~TSelEmailCobranca() {
    entidades_->AfterScroll = nullptr;
    parcelas_->AfterScroll = nullptr;
    fonteEntidades_->SetDataSet(nullptr);
    fonteParcelas_->SetDataSet(nullptr);
    emails_->SetDataSetField(nullptr);
    parcelas_->Close();
    entidades_->Close();
    empresa_->Close();
}

// Looks only at the current customer, so a loop over the customers has to move the cursor before
// each call.
bool TSelEmailCobranca::Marcado() const {
    return entidades_->Active() && !entidades_->IsEmpty() &&
           entidades_->FieldByName(u"CalcMarcado"_s)->AsString() == kMarcado;
}

// Customer key 42 gives the filter "FK_Entidades = 42", applied to rows already loaded. With no
// customers the key is 0. The early return matters while Pesquisa opens the customers before the
// instalments.
void TSelEmailCobranca::FiltraParcelas() {
    if (!parcelas_->Active() || !entidades_->Active()) return;
    const int entidade = entidades_->IsEmpty() ? 0 : entidades_->FieldByName(u"PK"_s)->AsInteger();
    parcelas_->SetFilter(u"FK_Entidades = "_s + QString::number(entidade));
    parcelas_->SetFiltered(true);
    parcelas_->First();
}

bool TSelEmailCobranca::Pesquisa() {
    if (!ValidaControles(PSelecao)) return false;
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    // The same list goes to the customer and the instalment query, so both see the same period and
    // kind. The last two flags are always opposite: overdue titles give S and N, upcoming ones N
    // and S.
    const QList<QPair<QString, QVariant>> parametros = {
        {u"iFk_Empresas"_s, empresa},
        {u"iFk_Entidades"_s, ChaveLookupBoleto(DbLCBCliente)},
        {u"dEmissaoInicial"_s, DataParametro(EDEmissaoInicial->AsDate())},
        {u"dEmissaoFinal"_s, DataParametro(EDEmissaoFinal->AsDate())},
        {u"dVctoInicial"_s, DataParametro(EDVencimentoInicial->AsDate())},
        {u"dVctoFinal"_s, DataParametro(EDVencimentoFinal->AsDate())},
        {u"sVencidos"_s, Vencidos ? u"S"_s : u"N"_s},
        {u"sAVencer"_s, Vencidos ? u"N"_s : u"S"_s}};
    const bool ok = ExecutaMostrandoErro([&] {
        // The company's name, phone and site are needed later for the signature of each message.
        empresa_->AbreComParametros({{u"PkEmpresa"_s, empresa}});
        // Drops the link left by an earlier search before the customer rows it depends on are
        // reloaded.
        emails_->SetDataSetField(nullptr);
        entidades_->AbreComParametros(parametros);
        // The field can only be looked for once the customers are open. Without it the address
        // dataset gets no link, and Confirma then finds no addresses to send to.
        if (TField* f = entidades_->FindField(u"QEmailsBoleto"_s)) emails_->SetDataSetField(f);
        parcelas_->AbreComParametros(parametros);
        // Each search starts with all customers marked; the user removes those who should get
        // nothing.
        entidades_->MarcaTodasLinhas(true, u"CalcMarcado"_s, kMarcado, kDesmarcado);
        entidades_->First();
        // Called directly because scroll events raised while the customers were opening came
        // before the instalments were active and were ignored.
        FiltraParcelas();
    });
    // On an error the selection panel stays enabled, so the user can correct the filters and
    // search again.
    if (!ok) return false;
    PSelecao->setEnabled(false);
    PDados->setEnabled(true);
    // The marking keys are caught only on this grid, so it gets the focus at once.
    DBGEntidades->setFocus();
    return true;
}

// Goes back to the selection stage. The filters keep their contents, which lets the user refine
// the last search.
void TSelEmailCobranca::Cancela() {
    PSelecao->setEnabled(true);
    PDados->setEnabled(false);
    // The address dataset hangs on a field of the customer rows, so it is detached before those
    // are closed.
    emails_->SetDataSetField(nullptr);
    parcelas_->Close();
    entidades_->Close();
    empresa_->Close();
    BtnPesquisa->setFocus();
}

void TSelEmailCobranca::MarcaDesmarca() {
    if (!entidades_->Active() || entidades_->IsEmpty()) return;
    // Passes the opposite of the current mark, so one call switches the current customer either
    // way.
    entidades_->MarcaLinha(!Marcado(), u"CalcMarcado"_s, kMarcado, kDesmarcado);
    // Both grids are repainted because the highlight of each depends on the mark.
    DBGEntidades->viewport()->update();
    DBGSelecaoDuplicatas->viewport()->update();
}

void TSelEmailCobranca::MarcaTodos(bool Marca) {
    if (!entidades_->Active()) return;
    entidades_->MarcaTodasLinhas(Marca, u"CalcMarcado"_s, kMarcado, kDesmarcado);
    DBGEntidades->viewport()->update();
    DBGSelecaoDuplicatas->viewport()->update();
}

// Goes through the marked customers once and sorts them into three lists: sent, without address
// and not sent. Returns true and closes the form only if no sending failed.
bool TSelEmailCobranca::Confirma() {
    if (!entidades_->Active()) return false;
    const QString assunto = u"Notificação de Títulos "_s + (Vencidos ? u"Vencidos"_s : u"a Vencer"_s);
    const QString nomeEmpresa = Texto(*empresa_, u"NOME"_s), fone = Texto(*empresa_, u"TELEFONE"_s),
                  site = Texto(*empresa_, u"SITE"_s);
    QStringList enviados, semEndereco, naoEnviados;
    QString falha;
    // The loop moves the cursor of these grids, and sending may show a window of its own.
    // Disabling them keeps the user from changing the row or the marks or starting a second run
    // meanwhile.
    for (QWidget* w : std::initializer_list<QWidget*>{DBGEntidades, DBGSelecaoDuplicatas, BtnMarcaDesmarca,
                                                      BtnMarcaTodos, BtnDesmarcaTodos, BtnConfirma, BtnCancela})
        w->setEnabled(false);
    entidades_->Last();
    entidades_->First();
    // Each step to the next customer fires AfterScroll, which leaves only that customer's
    // instalments visible for the message below.
    for (; !entidades_->Eof(); entidades_->Next()) {
        // Comes before the failure test, so unmarked customers never appear in the list of those
        // not sent.
        if (!Marcado()) continue;
        const QString nome = Texto(*entidades_, u"NOME"_s);
        // After the first failure the rest are only listed. With five marked customers who all
        // have addresses and an error at the third, two count as sent and three as not sent.
        if (!falha.isEmpty()) {
            naoEnviados << nome;
            continue;
        }
        QString para;
        // All addresses of the customer go into one message, each followed by a semicolon:
        // addresses A and B give "A;B;". Blank ones are skipped.
        if (emails_->Active())
            for (emails_->First(); !emails_->Eof(); emails_->Next()) {
                const QString e = Texto(*emails_, u"ENDERECOINTERNET"_s);
                if (!e.isEmpty()) para += e + u';';
            }
        // a customer without a financial address cannot be reached: listed, not sent
        if (para.isEmpty()) {
            semEndereco << nome;
            continue;
        }
        std::vector<TParcelaCobranca> parcelas;
        // Reads through the filter, so the message holds this customer's instalments only.
        // Removing the filter would put every customer's titles into each message.
        for (parcelas_->First(); !parcelas_->Eof(); parcelas_->Next())
            parcelas.push_back({Texto(*parcelas_, u"DOCUMENTOPARCELA"_s),
                                parcelas_->FieldByName(u"DATAEMISSAO"_s)->AsDateTime(),
                                parcelas_->FieldByName(u"DATAVENCIMENTO"_s)->AsDateTime(),
                                parcelas_->FieldByName(u"VALOREMABERTOPARCELA"_s)->AsCurrency()});
        try {
            // A missing hook counts as not sent and takes the same path as an interrupted sending:
            // the exception thrown below lands in this block's own catch.
            const TEntregaEmail entrega =
                EnviaEmailCobranca
                    ? EnviaEmailCobranca(para, assunto, CorpoEmailCobranca(Vencidos, parcelas, nomeEmpresa, fone, site))
                    : TEntregaEmail::NaoEnviado;
            // a form closed without sending, or a mail program that ended in error, sent nothing:
            // the run stops there as for any failure
            if (entrega == TEntregaEmail::NaoEnviado) throw std::runtime_error("o envio foi interrompido.");
            // what the desktop's mail program took is still for its user to send
            enviados << (entrega == TEntregaEmail::EntregueAoPrograma ? nome + u" (entregue ao programa de e-mail)"_s
                                                                       : nome);
        } catch (const std::exception& e) {
            // This text serves as the message for the summary and also as the flag that stops
            // further sending, so it must not be empty.
            falha = QString::fromUtf8(e.what());
            naoEnviados << nome;
        }
    }
    // The same controls as above; the two lists have to stay equal, or a control would remain
    // disabled after the run.
    for (QWidget* w : std::initializer_list<QWidget*>{DBGEntidades, DBGSelecaoDuplicatas, BtnMarcaDesmarca,
                                                      BtnMarcaTodos, BtnDesmarcaTodos, BtnConfirma, BtnCancela})
        w->setEnabled(true);
    entidades_->First();
    // The count of sent messages is always given, even when it is 0. The other two sections appear
    // only if they have something to report.
    QString resumo = u"E-mails enviados: "_s + QString::number(enviados.size());
    if (!enviados.isEmpty()) resumo += u"\r"_s + enviados.join(u"\r"_s);
    if (!semEndereco.isEmpty())
        resumo += u"\r\rClientes sem e-mail financeiro (não enviados): "_s + QString::number(semEndereco.size()) +
                  u"\r"_s + semEndereco.join(u"\r"_s);
    if (!falha.isEmpty())
        resumo += u"\r\rFalha no envio: "_s + falha + u"\rClientes não enviados: "_s +
                  QString::number(naoEnviados.size()) + u"\r"_s + naoEnviados.join(u"\r"_s);
    // Stored before the message box opens, so the text can still be read from the form afterwards.
    UltimoResumo = resumo;
    Mensagem(resumo, falha.isEmpty() ? 2 : 1);
    // After a failure the form stays open with its data and marks. Customers without an address
    // are reported but do not count as a failure, so the form still closes for them.
    if (!falha.isEmpty()) return false;
    accept();
    return true;
}

void TSelEmailCobranca::keyPressEvent(QKeyEvent* e) {
    // Handled here because QDialog would close on Escape at once. In the data stage the first
    // press returns to the selection, and the next one closes the form.
    if (e->key() == Qt::Key_Escape) {
        if (PDados->isEnabled())
            Cancela();
        else
            reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Returning true keeps the key from the grid, which might otherwise react to it as well. Space
// switches the current customer, plus marks all and minus unmarks all, as the button captions
// announce.
bool TSelEmailCobranca::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Objeto == DBGEntidades && Evento->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(Evento);
        if (k->key() == Qt::Key_Space) {
            MarcaDesmarca();
            return true;
        }
        if (k->key() == Qt::Key_Plus) {
            MarcaTodos(true);
            return true;
        }
        if (k->key() == Qt::Key_Minus) {
            MarcaTodos(false);
            return true;
        }
    }
    return QDialog::eventFilter(Objeto, Evento);
}

void AbreSelEmailCobranca(QWidget* Owner, bool Vencidos) {
    if (!VerificaDireito(u"SelEmailCobranca"_s, tdAcesso)) return;
    std::unique_ptr<TSelEmailCobranca> form(new TSelEmailCobranca(Owner, Vencidos));
    // The constructor sets only the common title; the kind of titles is added here, so a form
    // built directly does not show it.
    form->setWindowTitle(form->windowTitle() + (Vencidos ? u" Vencidos"_s : u" a Vencer"_s));
    ShowFormModal(form.get());
}
