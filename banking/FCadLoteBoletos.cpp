/*
 * Builds the screen on which batches of boletos are browsed, printed and deleted. The batch
 * dataset comes from the base class; the history rows of the batch are nested in it, and the
 * instalments are nested in turn in the history rows. The constructor makes the widgets and
 * handlers, and the nested datasets stay unlinked until AposAbrir runs on an open batch dataset.
 * Changes of row and of mode end in AjustaBotoes, which decides what the buttons allow. A deletion
 * first asks MotivoRecusaExclusao, and any text it returns stops the process.
 */
#include "banking/FCadLoteBoletos.h"

#include "banking/FCadBoletos.h"
#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibToolBar.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
// A null Ambiente gives company 0 instead of being dereferenced.
int EmpresaAtual() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}
} // namespace

TCadLoteBoletos::TCadLoteBoletos(QWidget* owner)
    : TCadastroBase(owner, u"CadLoteBoletos"_s, u"Cadastro de Lotes de Boletos"_s, u"DmCadBoletos"_s,
                    u"dspLoteBoletos"_s) {
    ToolBar->setObjectName(u"TBarLoteBoletos"_s);
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo            = c.Campo<TCvDbEditNum>( u"DbENCodigo"_s,            u"999999999"_s, u"CODIGO"_s,            u"Código"_s);
    DbECEnvioRetorno      = c.Campo<TCvDbEditChar>(u"DbECEnvioRetorno"_s,      {},             u"ENVIORETORNO"_s,      u"Tipo Lote"_s);
    DbECArquivo           = c.Campo<TCvDbEditChar>(u"DbECArquivo"_s,           {},             u"ARQUIVO"_s,           u"Arquivo"_s);
    DbEDDataProcessamento = c.Campo<TCvDbEditDate>(u"DbEDDataProcessamento"_s, {},             u"DATAPROCESSAMENTO"_s, u"Data Processamento"_s);
    DbECHoraProcessamento = c.Campo<TCvDbEditChar>(u"DbECHoraProcessamento"_s, {},             u"HORAPROCESSAMENTO"_s, u"Hora Processamento"_s);
    DbECCodigoBanco       = c.Campo<TCvDbEditChar>(u"DbECCodigoBanco"_s,       {},             u"CODIGOBANCO"_s,       u"Banco"_s);
    DbECContaCorrente     = c.Campo<TCvDbEditChar>(u"DbECContaCorrente"_s,     {},             u"CONTACORRENTE"_s,     u"Conta Corrente"_s);
    DbECCarteira          = c.Campo<TCvDbEditChar>(u"DbECCarteira"_s,          {},             u"CODIGOCARTEIRA"_s,    u"Carteira"_s);
    DbENCodigoRemessa     = c.Campo<TCvDbEditNum>( u"DbENCodigoRemessa"_s,     u"999999999"_s, u"CODIGOREMESSA"_s,     u"Código da Remessa"_s);
    // clang-format on

    cdsHistorico_ = std::make_unique<TCvClientDataSet>(u"cdsHistoricoLote"_s, this);
    // The source belongs to the form as a QObject child, while the dataset it shows belongs to the
    // unique_ptr member, so neither is deleted by hand.
    auto* fonteHistorico = new TDataSource(this);
    fonteHistorico->SetDataSet(cdsHistorico_.get());
    GridHistorico = new TCvDbGrid(PanelDados);
    GridHistorico->setObjectName(u"GridHistorico"_s);
    GridHistorico->SetDataSource(fonteHistorico);
    GridHistorico->SetColunas(std::vector<TColunaDbGrid>{{u"NOSSONUMERO"_s, u"Nosso Número"_s},
                                                         {u"NUMERODOCUMENTO"_s, u"Documento"_s},
                                                         {u"CODIGOCARTEIRA"_s, u"Carteira"_s},
                                                         {u"EMISSAO"_s, u"Emissão"_s},
                                                         {u"VENCIMENTO"_s, u"Vencimento"_s},
                                                         {u"VALOR"_s, u"Valor"_s},
                                                         {u"DATARECEBIMENTO"_s, u"Recebimento"_s},
                                                         {u"DESCRICAOSTATUS"_s, u"Status"_s}});
    campos_->addRow(new QLabel(u"Boletos"_s, PanelDados));
    campos_->addRow(GridHistorico);
    BtnIr = new QPushButton(u"Ir"_s, PanelDados);
    BtnIr->setObjectName(u"BtnIr"_s);
    campos_->addRow(QString(), BtnIr);
    // Second nesting level: its rows come from a field of cdsHistorico_, not of the batch, so it
    // can be linked only after the history dataset is. AposAbrir does both in that order.
    cdsParcelas_ = std::make_unique<TCvClientDataSet>(u"cdsParcelasLote"_s, this);
    auto* fonteParcelas = new TDataSource(this);
    fonteParcelas->SetDataSet(cdsParcelas_.get());
    GridParcelas = new TCvDbGrid(PanelDados);
    GridParcelas->setObjectName(u"GridParcelas"_s);
    GridParcelas->SetDataSource(fonteParcelas);
    GridParcelas->SetColunas(std::vector<TColunaDbGrid>{{u"DOCUMENTOPARCELA"_s, u"Documento"_s},
                                                        {u"DATAEMISSAO"_s, u"Emissão"_s},
                                                        {u"DATAVENCIMENTO"_s, u"Vencimento"_s},
                                                        {u"VALORTOTAL"_s, u"Valor"_s},
                                                        {u"NOMECLIENTE"_s, u"Cliente"_s},
                                                        {u"TIPODOCUMENTO"_s, u"Tipo Documento"_s},
                                                        {u"DESCRICAOHISTORICO"_s, u"Histórico"_s}});
    campos_->addRow(new QLabel(u"Parcelas"_s, PanelDados));
    campos_->addRow(GridParcelas);
    // the registers behind the current instalment: its título and its document type
    BtnTituloParcela = new QPushButton(u"Título"_s, PanelDados);
    BtnTituloParcela->setObjectName(u"BtnTituloParcela"_s);
    BtnTipoDocumento = new QPushButton(u"Tipo Documento"_s, PanelDados);
    BtnTipoDocumento->setObjectName(u"BtnTipoDocumento"_s);
    auto* botoesParcela = new QHBoxLayout;
    botoesParcela->addWidget(BtnTituloParcela);
    botoesParcela->addWidget(BtnTipoDocumento);
    botoesParcela->addStretch(1);
    campos_->addRow(QString(), botoesParcela);

    // batches are written by the remittance and the return only
    for (TCustomButton* b : {static_cast<TCustomButton*>(ToolBar->BotaoInclue),
                             static_cast<TCustomButton*>(ToolBar->BotaoAltera),
                             static_cast<TCustomButton*>(ToolBar->BotaoGrava)})
        if (b) b->hide();
    ToolBar->SetCampoChave(DbENCodigo);
    // PreparaParametros later writes the current company into FK_EMPRESAS.
    Parametros = {u"TipoSelect"_s, u"PK"_s, u"FK_EMPRESAS"_s};
    // Each entry is a column name and its caption split by a bar and closed by a semicolon, so
    // "CODIGO|Código;" offers the column CODIGO under the caption Código.
    ToolBar->CamposPesquisa =
        u"CODIGO|Código;ENVIORETORNO|Tipo Lote;CODIGOCARTEIRA|Carteira;CODIGOBANCO|Banco;"
        "CONTACORRENTE|Conta Corrente;DATAPROCESSAMENTO|Data Processamento;"
        "HORAPROCESSAMENTO|Hora Processamento;ARQUIVO|Arquivo;CODIGOREMESSA|Código da Remessa;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    Grid->SetColunas(std::vector<TColunaDbGrid>{{u"CODIGO"_s, u"Código"_s},
                                                {u"ENVIORETORNO"_s, u"Tipo"_s},
                                                {u"DATAPROCESSAMENTO"_s, u"Data"_s},
                                                {u"CODIGOBANCO"_s, u"Banco"_s},
                                                {u"CONTACORRENTE"_s, u"Conta"_s},
                                                {u"ARQUIVO"_s, u"Arquivo"_s}});
    // Runs before the button's own deletion. With an empty reason the handler does nothing and the
    // deletion goes on; with a reason the user sees it and InterrompeProcesso stops the button
    // there.
    ToolBar->BotaoExclue->OnClick = [this](TCustomButton* b) {
        const QString motivo = MotivoRecusaExclusao();
        if (!motivo.isEmpty()) {
            MensagemComponente(motivo, 1, 2);
            b->InterrompeProcesso();
        }
    };
    // The button's own process is stopped in every case, because the report screen opened here
    // takes its place. It receives the key of the current batch, or 0 when the dataset is closed
    // or empty.
    ToolBar->BotaoImprime->OnClick = [this](TCustomButton* b) {
        b->InterrompeProcesso();
        ExecutaAbertura(u"AbreSelRelLoteBoletos"_s, this,
                        {cds()->Active() && !cds()->IsEmpty() ? cds()->PegaPk() : 0});
    };
    // Entering browse mode and showing the form may leave the rows as they were, so no data signal
    // can be relied on to refresh the buttons; these two hooks do it.
    ToolBar->OnAfterModoConsulta = [this](QObject*) { AjustaBotoes(); };
    ToolBar->OnAfterShow = [this](QObject*) { AjustaBotoes(); };
    connect(BtnIr, &QPushButton::clicked, this, [this] { Ir(); });
    connect(BtnTituloParcela, &QPushButton::clicked, this,
            [this] { AbreDaParcela(u"AbreCadTituloReceber"_s, u"FK_TITULOPAGARRECEBER"_s); });
    connect(BtnTipoDocumento, &QPushButton::clicked, this,
            [this] { AbreDaParcela(u"AbreCadTipoDocumento"_s, u"FK_TIPODOCUMENTO"_s); });
    // Signals that name a single field are ignored: the buttons depend on which rows exist and on
    // the edit state, not on the value of one column.
    connect(fonteParcelas, &TDataSource::DataChange, this, [this](TField* f) {
        if (!f) AjustaBotoes();
    });
    connect(DataSource(), &TDataSource::DataChange, this, [this](TField* f) {
        if (!f) AjustaBotoes();
    });
    resize(820, 760);
}

// Links are undone from the innermost outwards: the instalments hang on a field of cdsHistorico_,
// and the history on a field of the batch dataset. Cutting both here means no nested dataset still
// points at a parent field when the members and then the base class are destroyed.
TCadLoteBoletos::~TCadLoteBoletos() {
    cdsParcelas_->SetDataSetField(nullptr);
    cdsHistorico_->SetDataSetField(nullptr);
}

// The base class prepares its parameters first, so the company written here is the value that
// stays. A query without FK_EMPRESAS is left as it is.
void TCadLoteBoletos::PreparaParametros() {
    TCadastroBase::PreparaParametros();
    if (TParam* p = cds()->Params().FindParam(u"FK_EMPRESAS")) p->SetAsInteger(EmpresaAtual());
}

// The order matters: LigaDetalhe attaches the history to the batch, and only then can the history
// offer the field that carries the instalments. The buttons are set last, once both levels can be
// tested for rows.
void TCadLoteBoletos::AposAbrir() {
    LigaDetalhe(*cdsHistorico_, *cds(), u"QHistoricoBoletoLote"_s);
    // An existing link is kept, so a repeated call does not attach the instalments twice.
    if (!cdsParcelas_->DataSetField() && cdsHistorico_->Active())
        if (TField* f = cdsHistorico_->FindField(u"QBoletoParcLote"_s)) cdsParcelas_->SetDataSetField(f);
    AjustaBotoes();
}

// Decides by batch type. For "E", one boleto with a status other than 1, 2 or 4 is enough to
// refuse: statuses 1, 4 and 7 refuse the batch, 1 and 4 alone let it go. For "R", a settlement row
// tied to the batch or a history row with status 7 refuses it. Any other type is not restricted
// here.
QString TCadLoteBoletos::MotivoRecusaExclusao() const {
    if (!cds()->Active() || cds()->IsEmpty()) return {};
    const int pk = cds()->PegaPk();
    // Trimmed so that a value padded with blanks, such as "E ", still matches its type.
    const QString tipo = cds()->FieldByName(u"ENVIORETORNO"_s)->AsString().trimmed();
    if (tipo == u"E"_s) {
        // a remittance goes only while none of its boletos moved on at the bank
        auto ds = CriaConsultaGenerica(
            u"Select first 1 H.FK_BOLETOS From HISTORICOBOLETO H Where H.FK_LOTEBOLETOS = :PK and "
            "(select S.FK_STATUS from P_STATUSBOLETO(H.FK_BOLETOS) S) not in (1, 2, 4)"_s,
            {{u"PK"_s, pk}});
        // The query stops at its first row, since one offending boleto settles the answer.
        ds->Open();
        if (ds->Active() && !ds->IsEmpty()) return u"Existem boletos que não se encontram em aberto."_s;
    } else if (tipo == u"R"_s) {
        // deleting it would reopen boletos whose títulos stay settled, or whose payment the run
        // credited to the account apart (no instalment could take it): the file brought back would
        // then be taken for a new one and credited again
        const QString consultas[] = {
            u"Select first 1 X.PK From BAIXAPAGARRECEBER X Where X.FK_LOTEBOLETOS = :PK"_s,
            u"Select first 1 H.PK From HISTORICOBOLETO H Where H.FK_LOTEBOLETOS = :PK and H.FK_STATUSBOLETO = 7"_s};
        // Both queries take the same :PK, and the first one that finds a row ends the loop with
        // the refusal, so the second runs only when no settlement was found.
        for (const QString& sql : consultas) {
            auto ds = CriaConsultaGenerica(sql, {{u"PK"_s, pk}});
            ds->Open();
            if (ds->Active() && !ds->IsEmpty())
                return u"Lote de retorno com baixa de títulos não pode ser excluído."_s;
        }
    }
    // Reached by batches that passed their test and by types that have none; the empty text means
    // no objection.
    return {};
}

// Does nothing unless the batch is open and out of edit and a history row exists. A boleto key of
// 0 is taken as no boleto, and no register is opened for it.
void TCadLoteBoletos::Ir() {
    if (!cds()->Active() || cds()->EmEdicao() || !cdsHistorico_->Active() || cdsHistorico_->IsEmpty()) return;
    const int boleto = cdsHistorico_->FieldByName(u"FK_BOLETOS"_s)->AsInteger();
    if (boleto != 0) AbreCadBoletos(this, boleto);
}

// Serves both instalment buttons: Abertura is the registered name of the screen to open and Campo
// the instalment column holding its key. BtnTituloParcela, for example, passes
// AbreCadTituloReceber with FK_TITULOPAGARRECEBER.
void TCadLoteBoletos::AbreDaParcela(const QString& Abertura, const QString& Campo) {
    if (!cdsParcelas_->Active() || cdsParcelas_->IsEmpty()) return;
    // the batch is never edited here: the key the register ends on is not taken back
    ExecutaAbertura(Abertura, this, {cdsParcelas_->FieldByName(Campo)->AsInteger()});
}

// Every button needs a current batch that is not being edited; BtnIr also needs a history row, and
// the two instalment buttons an instalment. A batch with one history row and no instalments
// therefore enables BtnIr and, if its report is registered, printing, but neither instalment
// button.
void TCadLoteBoletos::AjustaBotoes() {
    const bool ativo = cds()->Active() && !cds()->IsEmpty() && !cds()->EmEdicao();
    BtnIr->setEnabled(ativo && cdsHistorico_->Active() && !cdsHistorico_->IsEmpty());
    const bool parcela = ativo && cdsParcelas_->Active() && !cdsParcelas_->IsEmpty();
    // These screens are reached by name, so a button stays disabled in a program where its opening
    // was not registered.
    BtnTituloParcela->setEnabled(parcela && AberturaRegistrada(u"AbreCadTituloReceber"_s));
    BtnTipoDocumento->setEnabled(parcela && AberturaRegistrada(u"AbreCadTipoDocumento"_s));
    ToolBar->BotaoImprime->setEnabled(ativo && AberturaRegistrada(u"AbreSelRelLoteBoletos"_s));
}

// The new form is handed to AbreCadastro together with the key to show, and the result of that
// call is passed on to the caller.
int AbreCadLoteBoletos(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadLoteBoletos(Owner), Pk);
}
