#include "masterdata/FCadConfigLumetra.h"
#include "components/LibCadastroBase.h"

#include "framework/LibAberturas.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibDbMemo.h"
#include "components/CLibEditNum.h"
#include "components/LibFuncoesControls.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/remote/RemoteServer.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

enum TTipoLookup { tlHistorico, tlEntidade, tlClasse };

QFormLayout* Formulario(QWidget* w) {
    return static_cast<QFormLayout*>(w->layout());
}

QWidget* NovaPagina(QTabWidget* Pai, const QString& Nome, const QString& Titulo) {
    auto* p = new QWidget;
    p->setObjectName(Nome);
    new QFormLayout(p);
    auto* rolagem = new QScrollArea;
    rolagem->setWidgetResizable(true);
    rolagem->setWidget(p);
    Pai->addTab(rolagem, Titulo);
    return p;
}

} // namespace

TCadConfigLumetra::TCadConfigLumetra(QWidget* owner) : QDialog(owner) {
    setObjectName(u"CadConfigLumetra"_s);
    setWindowTitle(u"Configuração Lumetra"_s);
    conexao_ = ConexaoModulo(u"DmConfiguracaoFinanceiro"_s);
    cds_ = std::make_unique<TCvClientDataSet>(u"cdsConfiguracaoLumetra"_s, this);
    cds_->SetRemoteServer(conexao_.get());
    cds_->SetProviderName(u"dspConfiguracaoFinanceiro"_s);
    cds_->Params().CreateParam(ftInteger, u"FK_Empresa"_s);
    cds_->BeforeOpen = [](TClientDataSet& ds) {
        ds.Params().ParamByName(u"FK_Empresa").SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
    };
    // a new row belongs to the selected company and takes its key from the row's generator
    cds_->AfterInsert = [](TClientDataSet& ds) {
        ds.FieldByName(u"FK_EMPRESA")->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
        ds.FieldByName(u"PK")->SetAsInteger(int(LeGenerator(u"G_CONFIGURACAOFINANCEIRO"_s)));
    };
    fonte_ = new TDataSource(this);
    fonte_->SetDataSet(cds_.get());

    auto* v = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(u"PageControl"_s);
    v->addWidget(PageControl, 1);

    QWidget* geral = NovaPagina(PageControl, u"TsGeral"_s, u"Geral"_s);
    struct TCaixa {
        const char16_t* coluna;
        const char16_t* legenda;
    };
    static const TCaixa geralCaixas[] = {
        {u"UTILIZACLASSFINANCEIRA", u"Trabalhar com Classificação Financeira"},
        {u"APROPCLASSFINANOBRIGATORIO", u"Apropriação de Classificação Financeira Obrigatória"},
        {u"UTILIZARATEIOCENTROCUSTO", u"Trabalhar com Rateio por Centro de Custos"},
        {u"APROPCENTROCUSTOOBRIGATORIO", u"Apropriação de Centro de Custos Obrigatória"},
        {u"UTILIZARATEIOAREAS", u"Trabalhar com Rateio por Areas Empresa"},
        {u"APROPAREAOBRIGATORIO", u"Apropriação de Áreas Obrigatória"},
        {u"ALTERARATEIOLANCAMENTO", u"Permite alterar o Rateio nos Títulos"},
        {u"USAPREVISAOCLASSFINANCEIRAXCC", u"Usa Previsão de Centro de Custo X Classificação Financeira"},
        {u"BLOQUEIAAREASEMPRESASEMSALDO", u"Bloqueia Áreas da Empresa com Saldo Negativo"},
        {u"BLOQUEIACENTROCUSTOSEMSALDO", u"Bloqueia Centro de Custo com Saldo Negativo"},
        {u"BLOQUEIACLASSFINANCEIRASEMSALDO", u"Bloqueia Classificação Financeira com Saldo Negativo"},
        {u"APROVACAOTITULOSRECEBER", u"Aprova Títulos a Receber"},
        {u"APROVACAOTITULOSPAGAR", u"Aprova Títulos a Pagar"},
        {u"BLOQCLIENTECHEQUEDEV", u"Bloqueia Cliente com Cheque Devolvido"},
        {u"INTEGRACOMCONTABILIDADE", u"Integra Com Sistema de Contabilidade"},
        {u"USACENTROCUSTOCONTABIL", u"Exporta Centro de Custos na Integração Contábil"},
        {u"USAMOVIMENTOVINCULADO", u"Usa Movimento Vinculado em Conta Corrente"},
        {u"PERMITECREDITONEGATIVO", u"Permite Crédito Negativo para Clientes"},
        {u"USAREEMBOLSOSCLIENTES", u"Usa Controle de Reembolsos de Clientes"},
        {u"USATIPODOCUMENTO", u"Usa Tipo de Documento"},
        {u"TIPODOCUMENTOOBRIGATORIO", u"Tipo de Documento Obrigatório"},
        {u"USANOTAEMPENHO", u"Usa Nota de Empenho"},
        {u"USAVALORDESCONTOTITULO", u"Usa Valor de Desconto no Título"},
        {u"USAVALORCREDITOTITULO", u"Usa Valor de Crédito no Título"},
        {u"ATRIBUIVENDEDORTITULORECEBER", u"Atribui Vendedor no Contas a Receber"},
    };
    for (const TCaixa& c : geralCaixas)
        NovaCaixa(geral, QString::fromUtf16(c.coluna), QString::fromUtf16(c.legenda));
    TCamposCadastro g(geral, Formulario(geral), fonte_);
    g.Campo<TCvDbEditChar>(u"DbECMascaraClassFinanceira"_s, {}, u"MASCARACLASSFINANCEIRA"_s,
                           u"Máscara Class. Financeira"_s);
    // a date field: the date edit shows and reads the whole "dd/mm/yyyy"
    g.Campo<TCvDbEditDate>(u"DbEDDataEncerramentoContasPagar"_s, {}, u"DATAENCERRAMENTOCONTASPAGAR"_s,
                           u"Data de Encerramento do Contas a Pagar"_s)
        ->SetAnoQuatroCasa(true);
    g.Campo<TCvDbEditNum>(u"DbENTamanhoNumeroTitulo"_s, u"99"_s, u"TAMANHONUMEROTITULO"_s,
                          u"Tamanho Número Título"_s);
    EdPortaComImpressoraCheque = new TCvEditNum(geral);
    EdPortaComImpressoraCheque->setObjectName(u"EdPortaComImpressoraCheque"_s);
    EdPortaComImpressoraCheque->SetPicture(u"99"_s);
    Formulario(geral)->addRow(u"Porta COM ImpressoraCheque:"_s, EdPortaComImpressoraCheque);

    QWidget* baixas = NovaPagina(PageControl, u"TsBaixas"_s, u"Baixas"_s);
    NovaCaixa(baixas, u"HISTTITULONABAIXARECEBER"_s,
              u"Utilizar histórico do título na baixa a receber igual ao do título"_s);
    NovoLookup(baixas, u"FK_HISTORICOBAIXARECEBER"_s, u"Histórico a ser utilizado nas baixas a receber"_s,
               tlHistorico);
    NovaCaixa(baixas, u"HISTTITULONABAIXAPAGAR"_s, u"Utilizar histórico do título na baixa a pagar igual ao do título"_s);
    NovoLookup(baixas, u"FK_HISTORICOBAIXAPAGAR"_s, u"Histórico a ser utilizado nas baixas a pagar"_s, tlHistorico);

    QWidget* boletos = NovaPagina(PageControl, u"TsBoletos"_s, u"Boletos"_s);
    TCamposCadastro b(boletos, Formulario(boletos), fonte_);
    b.Campo<TCvDbEditNum>(u"DbENPercMultaBoletos"_s, u"999,99"_s, u"PERCMULTABOLETOS"_s, u"% Multa"_s);
    b.Campo<TCvDbEditNum>(u"DbENPercMoraBoletos"_s, u"999,99"_s, u"PERCMORABOLETOS"_s, u"% Mora"_s);
    b.Campo<TCvDbEditNum>(u"DbENPercDescontoBoletos"_s, u"999,99"_s, u"PERCDESCONTOBOLETOS"_s, u"% Desc."_s);
    b.Campo<TCvDbEditNum>(u"DbENDiasLimiteDesconto"_s, u"999"_s, u"DIASLIMITEDESCONTOBOLETOS"_s,
                          u"Dias de Limite p/ Desconto"_s);
    b.Campo<TCvDbEditNum>(u"DbENDiasMulta"_s, u"999"_s, u"DIASMULTABOLETOS"_s, u"Dias p/ Multa"_s);
    b.Campo<TCvDbEditNum>(u"DbENDiasMora"_s, u"999"_s, u"DIASMORABOLETOS"_s, u"Dias p/ Mora"_s);
    NovoLookup(boletos, u"FK_HISTORICOTARIFACOBRANCA"_s, u"Histórico Tarifa de Cobrança"_s, tlHistorico);
    auto* mensagem = b.Campo<TCvDbMemo>(u"DbMMensagemBoleto"_s, {}, u"MENSAGEMBOLETO"_s, u"Mensagem para Boleto"_s);
    Q_UNUSED(mensagem);
    NovaCaixa(boletos, u"COMPROVANTEENTREGABOLETO"_s, u"Emite Comprovante de Entrega do Boleto"_s);
    NovaCaixa(boletos, u"AGRUPABOLETOPORCLIENTE"_s, u"Agrupa Boletos por Cliente"_s);
    NovaCaixa(boletos, u"ADICHISTTITULONOBOLETO"_s, u"Adiciona Histórico do Título nas Instruções do Boleto"_s);

    TsClassFinanceira = NovaPagina(PageControl, u"TsClassFinanceira"_s, u"Config.Class.Financeira"_s);
    static const TCaixa classes[] = {
        {u"FK_CLASSFINANDESCRECEBIDO", u"Descontos Recebidos"},
        {u"FK_CLASSFINANABATCONCEDIDO", u"Abatimentos Concedidos"},
        {u"FK_CLASSFINANDESCCONCEDIDO", u"Descontos Concedidos"},
        {u"FK_CLASSFINANABATRECEBIDO", u"Abatimentos Recebidos"},
        {u"FK_CLASSFINANJUROSPAGOS", u"Juros Pagos"},
        {u"FK_CLASSFINANMORAPAGA", u"Mora Paga"},
        {u"FK_CLASSFINANJUROSRECEBIDO", u"Juros Recebidos"},
        {u"FK_CLASSFINANMORARECEBIDO", u"Mora Recebida"},
        {u"FK_CLASSFINANCEIRATXDESCDUPL", u"Despesas Bancárias - Taxas do Desconto de Duplicata"},
    };
    for (const TCaixa& c : classes)
        NovoLookup(TsClassFinanceira, QString::fromUtf16(c.coluna), QString::fromUtf16(c.legenda), tlClasse);

    QWidget* retencoes = NovaPagina(PageControl, u"TsRetencoes"_s, u"Retenções"_s);
    static const TCaixa retencao[] = {
        {u"FK_HISTORICOIR", u"Histórico a ser utilizado no cadastro de Título de Retenção de IRRF"},
        {u"FK_HISTORICOOUTROSIMPSERV",
         u"Histórico a ser utilizado no cadastro de Titulo de Retenção de Outros Impostos Serviço"},
        {u"FK_HISTORICOINSS", u"Histórico a ser utilizado no cadastro de Título de Retenção de INSS"},
        {u"FK_HISTORICOISS", u"Histórico a ser utilizado no cadastro de Título de Retenção de ISS"},
    };
    for (const TCaixa& c : retencao)
        NovoLookup(retencoes, QString::fromUtf16(c.coluna), QString::fromUtf16(c.legenda), tlHistorico);
    static const TCaixa despesas[] = {
        {u"FK_ENTIDADESIR", u"Despesa para retenção de IRRF"},
        {u"FK_ENTIDADESOUTROSIMPSERV", u"Despesa para retenção Outros Impostos sobre Serviço (Pis/Cofins/CSLL)"},
        {u"FK_ENTIDADESINSS", u"Despesa para retenção de INSS"},
        {u"FK_ENTIDADESISS", u"Despesa para retenção de ISS"},
    };
    for (const TCaixa& c : despesas)
        NovoLookup(retencoes, QString::fromUtf16(c.coluna), QString::fromUtf16(c.legenda), tlEntidade);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnConfirma = new QPushButton(u"&Confirma"_s, this);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnCancela = new QPushButton(u"C&ancela"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    v->addLayout(botoes);
    connect(BtnConfirma, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);

    // the switches and their dependants, on every click of either
    for (const char16_t* c : {u"UTILIZACLASSFINANCEIRA", u"APROPCLASSFINANOBRIGATORIO", u"UTILIZARATEIOCENTROCUSTO",
                              u"APROPCENTROCUSTOOBRIGATORIO", u"UTILIZARATEIOAREAS", u"APROPAREAOBRIGATORIO"})
        connect(Caixa(QString::fromUtf16(c)), &QAbstractButton::clicked, this, [this] { AplicaDependencias(); });
    connect(Caixa(u"HISTTITULONABAIXARECEBER"_s), &QAbstractButton::clicked, this,
            [this] { HistoricoDoTitulo(u"HISTTITULONABAIXARECEBER"_s, u"FK_HISTORICOBAIXARECEBER"_s); });
    connect(Caixa(u"HISTTITULONABAIXAPAGAR"_s), &QAbstractButton::clicked, this,
            [this] { HistoricoDoTitulo(u"HISTTITULONABAIXAPAGAR"_s, u"FK_HISTORICOBAIXAPAGAR"_s); });
    resize(720, 640);
}

TCadConfigLumetra::~TCadConfigLumetra() {
    fonte_->SetDataSet(nullptr);
    cds_->Close();
}

TCvDbCheckBox* TCadConfigLumetra::NovaCaixa(QWidget* Pagina, const QString& Coluna, const QString& Legenda) {
    TCamposCadastro c(Pagina, Formulario(Pagina), fonte_);
    TCvDbCheckBox* caixa = c.Campo<TCvDbCheckBox>(u"DbCB"_s + Coluna, {}, Coluna, Legenda);
    caixas_.insert(Coluna, caixa);
    return caixa;
}

TCvDbLookupComboBox* TCadConfigLumetra::NovoLookup(QWidget* Pagina, const QString& Coluna, const QString& Legenda,
                                                    int Tipo) {
    auto* l = new TCvDbLookupComboBox(Pagina);
    l->setObjectName(u"DbLCB"_s + Coluna);
    l->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
    QString abertura;
    switch (Tipo) {
    case tlHistorico:
        l->SetSQL(u"Select H.PK, H.CODIGOHISTORICO, H.DESCRICAO From HISTORICO H Where (H.FK_EMPRESAS = "
                  ":FK_EMPRESAS or H.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and ClausulaLookup"_s);
        l->ListNomeTabelas = u"H"_s;
        l->SetKeyFieldDisplay(u"CODIGOHISTORICO"_s);
        l->ListField = u"H.CODIGOHISTORICO;H.DESCRICAO"_s;
        abertura = u"AbreCadHistorico"_s;
        break;
    case tlEntidade:
        l->SetSQL(u"Select E.PK, E.CODIGO, E.NOME as DESCRICAO From ENTIDADES E Where (E.FK_EMPRESAS = "
                  ":FK_EMPRESAS or E.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and (E.FORNECEDOR = 'S' or "
                  "E.DESPESA = 'S') and ClausulaLookup"_s);
        l->ListNomeTabelas = u"E"_s;
        l->SetKeyFieldDisplay(u"CODIGO"_s);
        l->ListField = u"E.CODIGO;E.NOME"_s;
        l->SetMinimoParaSelect(3);
        abertura = u"AbreCadFornecedores"_s;
        break;
    default:
        l->SetSQL(u"Select C.PK, C.CODIGOCLASSIFICACAO, C.DESCRICAO From CLASSFINANCEIRA C Where (C.FK_EMPRESAS = "
                  ":FK_EMPRESAS or C.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and C.TITULOGRUPO = 'N' and "
                  "ClausulaLookup"_s);
        l->ListNomeTabelas = u"C"_s;
        l->SetKeyFieldDisplay(u"CODIGOCLASSIFICACAO"_s);
        l->ListField = u"C.CODIGOCLASSIFICACAO;C.DESCRICAO"_s;
        l->SetPicture(u"99.99.999"_s);
        abertura = u"AbreCadClassFinanceira"_s;
        break;
    }
    l->SetKeyField(u"PK"_s);
    l->KeyFieldAssociado = u"DESCRICAO"_s;
    l->ListFieldLength = u"60;200"_s;
    l->SetDataSource(fonte_);
    l->SetDataField(Coluna);
    // the company or its group, before each search
    l->OnBeforeAtivaSelect = [l](QObject*) {
        if (Ambiente) Ambiente->SetParamEmpresa(l->Params(), u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
    };
    // "+": the register of the kind on the key shown; the key current at its close is selected
    l->SetBotaoAdicional(AberturaRegistrada(abertura));
    l->OnClickBtnAdicional = [this, l, abertura](QObject*, int& pk) {
        const QVariant r = ExecutaAbertura(abertura, this, {l->Field() ? l->Field()->AsInteger() : 0});
        pk = r.isValid() ? r.toInt() : 0;
    };
    Formulario(Pagina)->addRow(Legenda, l);
    lookups_.insert(Coluna, l);
    return l;
}

void TCadConfigLumetra::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!preparado_) Prepara();
}

void TCadConfigLumetra::Prepara() {
    preparado_ = true;
    EdPortaComImpressoraCheque->SetAsInteger(LeIniInteiro(u"Financeiro"_s, u"PortaComImpressoraCheque"_s, 1));
    if (!cds_->Active()) cds_->Reabre();
    if (cds_->IsEmpty()) {
        // the company's first configuration
        cds_->Append();
        Caixa(u"ALTERARATEIOLANCAMENTO"_s)->setEnabled(false);
    } else {
        cds_->Edit();
    }
    AplicaDependencias();
    for (const auto& [caixa, historico] : {std::pair{u"HISTTITULONABAIXARECEBER"_s, u"FK_HISTORICOBAIXARECEBER"_s},
                                           std::pair{u"HISTTITULONABAIXAPAGAR"_s, u"FK_HISTORICOBAIXAPAGAR"_s}})
        HabilitaEdicaoControle(Lookup(historico),
                               cds_->FieldByName(caixa)->AsString() != QLatin1String("S"));
}

void TCadConfigLumetra::AplicaDependencias() {
    const auto ligado = [this](const QString& c) { return cds_->FieldByName(c)->AsString() == QLatin1String("S"); };
    const auto depende = [&](const QString& chave, const QString& dependente) {
        const bool on = ligado(chave);
        Caixa(dependente)->setEnabled(on);
        if (!on && cds_->EmEdicao() && ligado(dependente)) cds_->FieldByName(dependente)->SetAsString(u"N"_s);
    };
    depende(u"UTILIZACLASSFINANCEIRA"_s, u"APROPCLASSFINANOBRIGATORIO"_s);
    depende(u"UTILIZARATEIOCENTROCUSTO"_s, u"APROPCENTROCUSTOOBRIGATORIO"_s);
    depende(u"UTILIZARATEIOAREAS"_s, u"APROPAREAOBRIGATORIO"_s);
    const int i = PageControl->indexOf(TsClassFinanceira->parentWidget()->parentWidget());
    PageControl->setTabVisible(i, ligado(u"UTILIZACLASSFINANCEIRA"_s));
}

void TCadConfigLumetra::HistoricoDoTitulo(const QString& Caixa, const QString& Historico) {
    const bool doTitulo = cds_->FieldByName(Caixa)->AsString() == QLatin1String("S");
    TCvDbLookupComboBox* l = Lookup(Historico);
    HabilitaEdicaoControle(l, !doTitulo);
    // ticked: the default history goes; cleared: the lookup keeps its text
    if (doTitulo && cds_->EmEdicao()) cds_->FieldByName(Historico)->Clear();
}

bool TCadConfigLumetra::GravaConfiguracao() {
    try {
        if (cds_->EmEdicao()) cds_->Post();
        EnviaInicioTransacao(*cds_);
        const int erros = cds_->ApplyUpdates(-1);
        if (erros > 0) {
            EnviaRollBack(*cds_);
            cds_->Edit();
            Mensagem(u"A configuração não foi gravada."_s, 1);
            return false;
        }
        EnviaCommit(*cds_);
    } catch (const std::exception& e) {
        try {
            EnviaRollBack(*cds_);
        } catch (const std::exception&) {
        }
        if (cds_->Active() && cds_->State() == dsBrowse && !cds_->IsEmpty()) cds_->Edit();
        const auto* ex = dynamic_cast<const Exception*>(&e);
        Mensagem(ex ? ex->Message() : QString::fromLocal8Bit(e.what()), 1);
        return false;
    }
    // only a committed configuration writes this station's port
    GravaIniInteiro(u"Financeiro"_s, u"PortaComImpressoraCheque"_s, int(EdPortaComImpressoraCheque->AsInteger()));
    return true;
}

void AbreCadConfigLumetra(QWidget* Owner) {
    if (!VerificaDireito(u"CadConfigLumetra"_s, tdAcesso)) return;
    std::unique_ptr<TCadConfigLumetra> form(new TCadConfigLumetra(Owner));
    form->cdsConfiguracaoLumetra()->Reabre();
    ShowFormModal(form.get());
    if (form->result() == QDialog::Accepted)
        form->GravaConfiguracao();
    else if (form->cdsConfiguracaoLumetra()->Active())
        form->cdsConfiguracaoLumetra()->Cancel();
}
