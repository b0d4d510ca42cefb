/*
 * Reads the company and its boletos from the server, turns the current row into a title of
 * CvBoleto, and prints it, writes it to a PDF, e-mails it or composes its typeable line.
 * AbreBoletos must come first; then, for each row, the beneficiary and captions are filled before
 * PreencheTitulo, which asks the bank chosen there. Both output runs begin with ConfereBoletos,
 * which composes every row and notes the failures so that the later loops skip them. The cursor of
 * boletos_ is the state they share: titles, addresses, logo and account key are all read from the
 * row it stands on.
 */
#include "collection/DMEmissaoBoletos.h"

#include "collection/BoletoTexto.h"
#include "collection/CobrancaPorBanco.h"
#include "collection/CorridaEmailBoletos.h"
#include "collection/RegrasCadastroBoletos.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/Field.h"
#include "platform/remote/CodigoDataRequest.h"
#include "platform/remote/RemoteServer.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"
#include "reports/DestinosPagina.h"

#include <QDate>
#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A missing column and a null one both read as an empty text. The trim makes a value of blanks
// count as empty in the isEmpty tests that choose between beneficiary and company, CNPJ and CPF.
QString Texto(const TDataSet& ds, const QString& nome) {
    const TField* f = ds.FindField(nome);
    return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

Currency Valor(const TDataSet& ds, const QString& nome) {
    const TField* f = ds.FindField(nome);
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

TDateTime Data(const TDataSet& ds, const QString& nome) {
    const TField* f = ds.FindField(nome);
    // DataVazia stands for "no date" through the whole module; DataParametro turns it into a real
    // date when it goes to the server.
    return f && !f->IsNull() ? f->AsDateTime() : DataVazia;
}

int Inteiro(const TDataSet& ds, const QString& nome) {
    const TField* f = ds.FindField(nome);
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// Agency and account as the bank classes take them.
QString SemSeparadores(QString s) {
    // "1234-5" becomes "12345"; characters outside this list, such as a slash or an inner space,
    // stay.
    for (const QChar c : {u'(', u')', u'-', u'_', u',', u'.'})
        s.remove(c);
    return s;
}

// The empty date is sent as 30/12/1899, day zero of TDateTime, so the query receives a valid date
// for a filter that was left blank.
QDate DataParametro(TDateTime d) {
    return d == DataVazia ? QDate(1899, 12, 30) : ToQDate(d);
}

} // namespace

TDMEmissaoBoletosGrafico::TDMEmissaoBoletosGrafico(QObject* Owner)
    : conexao_(ConexaoModulo(u"DMEmissaoBoletosGrafico"_s)) {
    emitente_ = std::make_unique<TCvClientDataSet>(u"cdsDadosEmitente"_s, Owner);
    emitente_->SetRemoteServer(conexao_.get());
    emitente_->SetProviderName(u"dspDadosEmitente"_s);
    boletos_ = std::make_unique<TCvClientDataSet>(u"cdsBoletos"_s, Owner);
    boletos_->SetRemoteServer(conexao_.get());
    boletos_->SetProviderName(u"dspBoletos"_s);
    // These two get no provider: their rows come nested in fields of boletos_, and AbreBoletos
    // attaches them.
    parcelas_ = std::make_unique<TCvClientDataSet>(u"cdsParcBoletos"_s, Owner);
    emails_ = std::make_unique<TCvClientDataSet>(u"cdsEmailsBoleto"_s, Owner);
    CvBoleto.Cedente().TipoInscricao = pOutras;
    CvBoletoGrafico.SetCvBoleto(&CvBoleto);
    // Only a starting value: PreencheCedente chooses lPadraoEntrega or lPadrao before a boleto is
    // drawn.
    CvBoletoGrafico.LayOut = lPadraoPIX;
    CvBoletoGrafico.MostrarPreview = false;
    CvBoletoGrafico.MostrarSetup = false;
    CvBoletoGrafico.SoftwareHouse = u"Boleto emitido pelo sistema Lumetra de gestão financeira - Corvane"_s;
    // the bank's logo comes from the boleto's own row; without one no logo is printed and no
    // file is looked for
    CvBoletoGrafico.OnObterLogo = [this](QObject* Sender, QImage& PictureLogo, int NumeroBanco) {
        CvBoletoGraficoObterLogo(Sender, PictureLogo, NumeroBanco);
    };
}

// The logo is taken from the current row, so the cursor must stand on the boleto being drawn; the
// bank number is not used. With the dataset closed, or the column missing, null or blank,
// PictureLogo is left as it came.
void TDMEmissaoBoletosGrafico::CvBoletoGraficoObterLogo(QObject*, QImage& PictureLogo, int) {
    const TField* f = boletos_->Active() ? boletos_->FindField(u"LOGOBOLETO"_s) : nullptr;
    if (!f || f->IsNull()) return;
    const QByteArray bytes = f->AsBytes();
    if (bytes.trimmed().isEmpty()) return;
    PictureLogo.loadFromData(bytes);
}

TDMEmissaoBoletosGrafico::~TDMEmissaoBoletosGrafico() {
    // The printer is shared and outlives this module, so its pointer is dropped before the member
    // it points to is destroyed. A pointer to another component is left alone.
    if (CvPrinter()->ComponenteBoleto == &CvBoletoGrafico) CvPrinter()->ComponenteBoleto = nullptr;
    // The nested datasets are detached before their parent closes, because they hang on fields
    // that belong to boletos_.
    parcelas_->SetDataSetField(nullptr);
    emails_->SetDataSetField(nullptr);
    boletos_->Close();
    emitente_->Close();
    if (conexao_) conexao_->Close();
}

// The filters go to the server together as parameters. LinhaDigitavelBoleto shows the blank form
// of the optional ones: 0 for entity and customer group, DataVazia for the dates.
void TDMEmissaoBoletosGrafico::AbreBoletos(int Carteira, int Entidade, qint64 NumeroInicial,
                                           qint64 NumeroFinal, int GrupoClientes, TDateTime EmissaoInicial,
                                           TDateTime EmissaoFinal, TDateTime VencimentoInicial,
                                           TDateTime VencimentoFinal) {
    // Without a session environment the company key is 0 rather than a null pointer being read.
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    emitente_->AbreComParametros({{u"iFK_Empresas"_s, empresa}});
    // On a second opening the nested datasets would still refer to fields of the previous one, so
    // they are released first and attached again below.
    parcelas_->SetDataSetField(nullptr);
    emails_->SetDataSetField(nullptr);
    // Forces PreparaConta to fill everything again even if the first new row has the same account
    // key, since the company's data has just been reloaded too.
    contaValida_ = false;
    boletos_->AbreComParametros({{u"iFK_Empresas"_s, empresa},
                                 {u"iFK_Carteira"_s, Carteira},
                                 {u"iNumeroInicial"_s, QString::number(NumeroInicial)},
                                 {u"iNumeroFinal"_s, QString::number(NumeroFinal)},
                                 {u"iFK_Entidades"_s, Entidade},
                                 {u"iFK_GrupoClientes"_s, GrupoClientes},
                                 {u"dEmissaoInicial"_s, DataParametro(EmissaoInicial)},
                                 {u"dEmissaoFinal"_s, DataParametro(EmissaoFinal)},
                                 {u"dVctoInicial"_s, DataParametro(VencimentoInicial)},
                                 {u"dVctoFinal"_s, DataParametro(VencimentoFinal)}});
    // If the result lacks one of these fields, its nested dataset stays detached; PreencheTitulo
    // and EmailsBoleto therefore test Active() before reading.
    if (TField* f = boletos_->FindField(u"QParcelasBoleto"_s)) parcelas_->SetDataSetField(f);
    if (TField* f = boletos_->FindField(u"QEmailsBoleto"_s)) emails_->SetDataSetField(f);
}

// Fills the beneficiary from the current row of boletos_ and the company row. Runs call it through
// PreparaConta, which skips it while the account stays the same.
void TDMEmissaoBoletosGrafico::PreencheCedente() {
    const TDataSet& e = *emitente_;
    const TDataSet& b = *boletos_;
    Layout.PadraoEntrega = Texto(e, u"COMPROVANTEENTREGABOLETO"_s) == u"S"_s;
    CvBoletoGrafico.LayOut = Layout.PadraoEntrega ? lPadraoEntrega : lPadrao;
    const TCvTipoCobranca tipo = TipoCobrancaPorBanco(Inteiro(b, u"CODIGOBANCO"_s));
    // The bank is set before anything that depends on it: ModalidadeCarteira at the end of this
    // method, then ConfiguraLayout and PreencheTitulo, which all ask Banco().
    CvBoleto.Banco().SetTipoCobranca(tipo);
    TCvCedente& c = CvBoleto.Cedente();
    if (!Texto(b, u"NOMEBENEFICIARIO"_s).isEmpty()) {
        // the account's own beneficiary (a CPF or a CNPJ); the company then stands as guarantor
        // of the payer
        c.TipoInscricao = pJuridica;
        c.Nome = Texto(b, u"NOMEBENEFICIARIO"_s);
        c.SetCNPJCPF(Texto(b, u"CNPJBENEFICIARIO"_s));
        c.Logradouro = Texto(b, u"ENDERECOBENEFICIARIO"_s);
        c.NumeroRes = Texto(b, u"NUMEROBENEFICIARIO"_s);
        c.Complemento = Texto(b, u"COMPLEMENTOBENEFICIARIO"_s);
        c.Bairro = Texto(b, u"BAIRROBENEFICIARIO"_s);
        c.Cidade = Texto(b, u"CIDADEBENEFICIARIO"_s);
        c.UF = Texto(b, u"UFBENEFICIARIO"_s);
        c.CEP = Texto(b, u"CEPBENEFICIARIO"_s);
    } else {
        // Here the company itself is the beneficiary, and PreencheTitulo, using the same test on
        // NOMEBENEFICIARIO, leaves the guarantor unfilled.
        c.Nome = Texto(e, u"NOME"_s);
        // the kind first: the number is checked as the kind says
        if (!Texto(e, u"CNPJ"_s).isEmpty()) {
            c.TipoInscricao = pJuridica;
            c.SetCNPJCPF(Texto(e, u"CNPJ"_s));
        } else {
            c.TipoInscricao = pFisica;
            c.SetCNPJCPF(Texto(e, u"CPF"_s));
        }
        c.Logradouro = Texto(e, u"ENDERECO"_s);
        c.NumeroRes = Texto(e, u"NUMERO"_s);
        c.Complemento = Texto(e, u"COMPLEMENTO"_s);
        c.Bairro = Texto(e, u"BAIRRO"_s);
        c.Cidade = Texto(e, u"MUNICIPIO"_s);
        c.UF = Texto(e, u"SIGLAESTADOS"_s);
        c.CEP = Texto(e, u"CEP"_s);
    }
    c.SetAgencia(SemSeparadores(Texto(b, u"CODIGOAGENCIA"_s)));
    const QString digitoAgencia = Texto(b, u"DIGITOAGENCIA"_s);
    // A blank agency digit becomes "0", while a blank account digit, two lines below, stays blank.
    c.AgenciaDigito = digitoAgencia.isEmpty() ? u"0"_s : digitoAgencia;
    c.SetConta(SemSeparadores(Texto(b, u"CONTACORRENTE"_s)));
    c.ContaDigito = Texto(b, u"DIGITOCONTA"_s);
    c.Convenio = Texto(b, u"IDENTIFICACAOEMPRESA"_s);
    c.CodigoCedente = Texto(b, u"IDENTIFICACAOEMPRESA"_s);
    // the wallet's modalidade as the clerk set it (BRB's, Bic's), else the bank's own for the wallet
    // (Santander's and Sicoob's): the one the remittance sends
    const QString informada = Texto(b, u"MODALIDADEINFORMADA"_s);
    c.Modalidade = informada.isEmpty()
                       ? CvBoleto.Banco().ModalidadeCarteira(QString::number(Inteiro(b, u"CODIGOCARTEIRA"_s)))
                       : informada;
}

// Builds Layout from its defaults and copies it to the print component. It needs the bank and the
// delivery receipt flag that PreencheCedente has just set.
void TDMEmissaoBoletosGrafico::ConfiguraLayout() {
    // a run that moves to another bank starts again from the designed captions
    const bool entrega = Layout.PadraoEntrega;
    // Assigning a new layout would also wipe PadraoEntrega, which comes from the company row and
    // not from the bank, so it is saved above and put back.
    Layout = TLayoutBoletoImpressao();
    Layout.PadraoEntrega = entrega;
    Layout.MargemSuperior = Layout.MargemInferior = Layout.MargemEsquerda = Layout.MargemDireita = 4;
    const auto aplica = [this] {
        TCvBoletoFCGrafico& c = CvBoletoGrafico;
        c.MargemSuperior = Layout.MargemSuperior;
        c.MargemInferior = Layout.MargemInferior;
        c.MargemEsquerda = Layout.MargemEsquerda;
        c.MargemDireita = Layout.MargemDireita;
        c.TextoEspecie = Layout.TextoEspecie;
        c.TextoQuantidade = Layout.TextoQuantidade;
        c.TextoInstrucoes = Layout.TextoInstrucoes;
        c.TextoDesconto = Layout.TextoDesconto;
        c.TextoOutrasDeducoes = Layout.TextoOutrasDeducoes;
        c.TextoAutenticacao = Layout.TextoAutenticacao;
        c.FonteLinhaDigitavel = Layout.FonteLinhaDigitavel;
        c.TamanhoFonteLinhaDigitavel = Layout.TamanhoFonteLinhaDigitavel;
        c.LinhaDigitavelNegrito = Layout.LinhaDigitavelNegrito;
    };
    // The guard copies Layout to the component on both ways out, the early return included. After
    // a Caixa account, a boleto of another bank thus overwrites Caixa's captions and font with the
    // defaults instead of inheriting them.
    const auto fim = qScopeGuard(aplica);
    if (CvBoleto.Banco().TipoCobranca() != cobCaixaEconomica) return;
    Layout.TextoEspecie = u"Espécie Moeda"_s;
    Layout.TextoQuantidade = u"Qtde Moeda"_s;
    Layout.TextoInstrucoes = u"Instruções (Texto de Responsabilidade do Beneficiário)"_s;
    Layout.TextoDesconto = u"(-) Desconto"_s;
    Layout.TextoOutrasDeducoes = u"(-) Outras Deduções/Abatimento"_s;
    Layout.TextoAutenticacao = u"Autenticação Mecânica \u2013 Ficha de Compensação"_s;
    Layout.FonteLinhaDigitavel = u"Courier New Compactada"_s;
    // A size other than 0 replaces the form's designed size, which is 11.
    Layout.TamanhoFonteLinhaDigitavel = 16;
    Layout.LinhaDigitavelNegrito = true;
}

// Adds one title to CvBoleto's list from the current row. The account must have been prepared for
// this same row, since both the bank type and the wallet text come from it.
void TDMEmissaoBoletosGrafico::PreencheTitulo(bool LimpaLista) {
    const TDataSet& e = *emitente_;
    const TDataSet& b = *boletos_;
    // Cleared, the list holds just this boleto, which is why callers take index 0 and why each job
    // or delivery draws one title. Without clearing, earlier boletos would be drawn again.
    if (LimpaLista) CvBoleto.ListadeBoletosClear();
    TCvTitulo& t = CvBoleto.CriarTituloNaLista();
    const TCvTipoCobranca tipo = CvBoleto.Banco().TipoCobranca();
    // the carteira first: the size of the nosso número depends on it
    t.SetCarteira(TextoCarteiraBoleto(tipo, Texto(b, u"CODIGOCARTEIRA"_s)));
    t.DataProcessamento = Data(b, u"EMISSAO"_s);
    t.SetVencimento(Data(b, u"VENCIMENTO"_s));
    t.DataDocumento = Data(b, u"EMISSAO"_s);
    t.NumeroDocumento = Texto(b, u"NUMERODOCUMENTO"_s);
    t.SetNossoNumero(Texto(b, u"NOSSONUMERO"_s));
    t.EspecieDoc = u"DM"_s;
    t.SetValorDocumento(Valor(b, u"VALOR"_s));

    TCvSacado& s = t.Sacado;
    s.Nome = Texto(b, u"NOMECLIENTE"_s);
    // Relies on the row filling only one of the two columns, so that joining them yields that one.
    // With both blank the payer's document is not set at all.
    const QString documento = Texto(b, u"CNPJ"_s) + Texto(b, u"CPF"_s);
    if (!documento.isEmpty()) s.SetCNPJCPF(documento);
    s.Logradouro = Texto(b, u"ENDERECOCOBRANCA"_s);
    s.Numero = Texto(b, u"NUMEROCOBRANCA"_s);
    s.Complemento = Texto(b, u"COMPLEMENTOCOBRANCA"_s);
    s.Bairro = Texto(b, u"BAIRROCOBRANCA"_s);
    s.Cidade = Texto(b, u"CIDADECOBRANCA"_s);
    s.UF = Texto(b, u"SIGLAESTADOCOBRANCA"_s);
    s.CEP = Texto(b, u"CEPCOBRANCA"_s);
    // Must remain the same test as in PreencheCedente; if they differed, the company could appear
    // as both beneficiary and guarantor, or as neither.
    if (!Texto(b, u"NOMEBENEFICIARIO"_s).isEmpty()) {
        TCvSacadoAvalista& a = s.SacadoAvalista;
        a.Nome = Texto(e, u"NOME"_s);
        if (!Texto(e, u"CNPJ"_s).isEmpty()) {
            a.TipoPessoa = 1;
            a.SetCNPJCPF(Texto(e, u"CNPJ"_s));
        } else {
            a.TipoPessoa = 0;
            a.SetCNPJCPF(Texto(e, u"CPF"_s));
        }
        a.Logradouro = Texto(e, u"ENDERECO"_s);
        a.Numero = Texto(e, u"NUMERO"_s);
        a.Complemento = Texto(e, u"COMPLEMENTO"_s);
        a.Bairro = Texto(e, u"BAIRRO"_s);
        a.Cidade = Texto(e, u"MUNICIPIO"_s);
        a.UF = Texto(e, u"SIGLAESTADOS"_s);
        a.CEP = Texto(e, u"CEP"_s);
    }

    t.ValorAbatimento = Valor(b, u"VALORABATIMENTO"_s);
    t.ValorDesconto = Valor(b, u"VALORDESCONTO"_s);
    t.DataDesconto = Data(b, u"LIMITEDESCONTO"_s);
    t.DataMulta = Data(b, u"DATAMULTA"_s);
    t.DataMoraJuros = Data(b, u"DATAMORA"_s);
    t.PercentualMulta = Valor(b, u"PERCMULTA"_s);
    // For a value of 1000.00 and an abatement of 100.00 the rate is applied to 900.00. With no
    // rate the title's daily interest is not touched.
    const Currency mora = Valor(b, u"PERCMORA"_s);
    // interest per day: the rate over the value the payer owes after the abatement
    if (!mora.IsZero()) t.ValorMoraJuros = PercentualBoleto(Valor(b, u"VALOR"_s) - t.ValorAbatimento, mora);

    QStringList linhas;
    // Padded to two digits, so 5 days print as "05" wherever a text holds the placeholder.
    const QString dias = IntToStrZero(Inteiro(b, u"DIASPARAPROTESTO"_s), 2);
    // Adds one text to the message, a list entry for each of its lines; an empty text adds no
    // blank line. "Protestar após <<DiasParaProtesto>> dias", a line break and "Não conceder
    // desconto" become two entries, the first with "05" for 5 days.
    const auto adiciona = [&](QString texto) {
        if (texto.isEmpty()) return;
        texto.replace(u"<<DiasParaProtesto>>"_s, dias);
        // The pair is replaced before the lone carriage return; the other way round, each Windows
        // line end would become two breaks and leave an empty line.
        texto.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
        linhas << texto.split(u'\n');
    };
    // The history of the instalments comes first in the message, and only when the company asks
    // for it and the nested dataset is attached.
    if (Texto(e, u"ADICHISTTITULONOBOLETO"_s) == u"S"_s && parcelas_->Active()) {
        parcelas_->PercorreRegistros(true,
                                     [&](bool&) { adiciona(Texto(*parcelas_, u"DESCRICAOHISTORICO"_s)); });
    }
    // The order of this array is the order of the lines on the boleto; the company's general
    // message follows it.
    for (const char16_t* nome : {u"DESCRICAOINSTRUCAO1", u"DESCRICAOINSTRUCAO2", u"DESCRICAOINSTRUCAO3",
                                 u"DESCRICAOINSTRUCAO4", u"INSTRUCOESADICIONAIS", u"MENSAGEMBOLETOCARTEIRA"})
        adiciona(Texto(b, QString::fromUtf16(nome)));
    adiciona(Texto(e, u"MENSAGEMBOLETO"_s));
    t.LinhasMensagem = linhas;

    t.OcorrenciaOriginal = 1; // registration request
    if (tipo == cobCaixaEconomica)
        t.LocalPagamento = u"Preferencialmente nas Casas Lotéricas até o valor limite"_s;
    t.Aceite = atNao;
}

// Composes the typeable line of one boleto without drawing or printing. The same number is used as
// both ends of the range. Linha is cleared first, so it stays empty when no row is found; a
// composition error reaches the caller.
void LinhaDigitavelBoleto(QObject* Owner, int Carteira, QString& Linha, qint64 NossoNumero) {
    Linha.clear();
    TDMEmissaoBoletosGrafico dm(Owner);
    dm.AbreBoletos(Carteira, 0, NossoNumero, NossoNumero, 0, DataVazia, DataVazia, DataVazia, DataVazia);
    // a boleto that is not open at the bank has no line to copy
    if (dm.cdsBoletos()->IsEmpty()) return;
    dm.cdsBoletos()->First();
    dm.PreencheCedente();
    dm.ConfiguraLayout();
    dm.PreencheTitulo(true);
    TCvTitulo& t = dm.CvBoleto.ListadeBoletos(0);
    // The bar code comes first because the typeable line is composed from it.
    const QString codigo = dm.CvBoleto.Banco().ComporCodigoBarras(t);
    Linha = dm.CvBoleto.Banco().ComporLinhaDigitavel(codigo, t);
}

// Mode 1 gives the text people read, in the mail subject and the summaries. Any other mode gives a
// name for the job's queue or file: document "123/2" is written "123 de 2" before LimpaNomeArquivo
// is applied.
QString TDMEmissaoBoletosGrafico::TituloBoleto(int Modo) const {
    const TDataSet& b = *boletos_;
    QString documento = Texto(b, u"NUMERODOCUMENTO"_s);
    if (Modo != 1) documento.replace(u'/', u" de "_s);
    const QString titulo = u"Boleto Nro."_s + Texto(b, u"NOSSONUMERO"_s) + u" Doc.: "_s + documento + u" - "_s +
                           Texto(b, u"NOMECLIENTE"_s);
    return Modo == 1 ? titulo : LimpaNomeArquivo(titulo);
}

// Each address is followed by a semicolon, the last one too, so two rows give "x;y;". With no
// nested dataset the result is empty.
QString TDMEmissaoBoletosGrafico::EmailsBoleto() const {
    QString r;
    if (!emails_->Active()) return r;
    emails_->PercorreRegistros(true, [&](bool&) { r += Texto(*emails_, u"ENDERECOINTERNET"_s) + u';'; });
    return r;
}

// The key by which PreparaConta recognises an account and wallet. The bar between the parts keeps
// agency "12" with digit "3" distinct from agency "1" with digit "23".
QString TDMEmissaoBoletosGrafico::ChaveConta() const {
    const TDataSet& b = *boletos_;
    return Texto(b, u"CODIGOBANCO"_s) + u'|' + Texto(b, u"CODIGOAGENCIA"_s) + u'|' + Texto(b, u"DIGITOAGENCIA"_s) +
           u'|' + Texto(b, u"CONTACORRENTE"_s) + u'|' + Texto(b, u"DIGITOCONTA"_s) + u'|' +
           Texto(b, u"IDENTIFICACAOEMPRESA"_s) + u'|' + Texto(b, u"NOMEBENEFICIARIO"_s) + u'|' +
           Texto(b, u"CODIGOCARTEIRA"_s);
}

// Fills beneficiary and captions only when the current row's account differs from the last one
// filled, so a run over a single account does it once. It must be called before each
// PreencheTitulo in a loop.
void TDMEmissaoBoletosGrafico::PreparaConta() {
    const QString conta = ChaveConta();
    if (contaValida_ && conta == contaPreenchida_) return;
    // Dropped before filling and set only at the end: if an error stops PreencheCedente halfway,
    // the next row fills everything again, even for the same account, instead of using half-filled
    // data.
    contaValida_ = false;
    PreencheCedente();
    ConfiguraLayout();
    contaPreenchida_ = conta;
    contaValida_ = true;
}

namespace {

// The print job of one boleto, through the print device's document kind 7.
struct TTrabalhoBoleto {
    TCvRelatorio Rel;
    TTrabalhoBoleto() {
        Rel.NomeFilaImpressao = u"Boletos"_s;
        Rel.CabecalhoPadrao = Rel.RodapePadrao = true;
        Rel.PermiteIntervalo = Rel.PermiteCopias = Rel.PermiteCompactar = true;
        Rel.UsaTelaConfiguracao = Rel.ForcaEjectFimRelatorio = Rel.Compacta = Rel.Relatorio132Colunas = true;
        Rel.ImpressaoObrigatoria = Rel.ImprimeApenasSelecao = Rel.MultiplasFilas = Rel.SomenteEmail = false;
        Rel.LinhaInicialCabecalho = 0;
        Rel.LinhaRodape = 64;
        Rel.LinhasResevarRodape = 0;
        Rel.LinhasAReservar = 1;
        Rel.Copias = 1;
        Rel.NumeroPrimeiraPagina = 1;
        // the component renders the page, not the text routine
        Rel.RotinaImpressao = [] {};
    }
    // The printer is shared, so the document kind and the component are set again before each job.
    // The result is that of Rel.Executa; the callers end the print run, or count the mail as not
    // sent, when it is false.
    bool Executa(TComponenteBoleto& Componente) {
        TCvPrinter* p = CvPrinter();
        p->TipoDocumento = 7;
        p->ComponenteBoleto = &Componente;
        return Rel.Executa();
    }
};

// The output of a run's first job: once the dialog has chosen it, Todos may take the whole run
// (true when it did); otherwise the boleto goes to the component as in every other job.
struct TSaidaPrimeiroBoleto : TComponenteBoleto {
    TSaidaPrimeiroBoleto(TCvBoletoFCGrafico& Componente, std::function<bool()> Todos)
        : componente_(Componente), todos_(std::move(Todos)) {}
    void DefinirSaida(const QString& NomeImpressora, const QString& NomeArquivo, int Copias) override {
        componente_.DefinirSaida(NomeImpressora, NomeArquivo, Copias);
    }
    void ImprimirPersonalizado() override {
        FeitaTodaCorrida = todos_();
        if (!FeitaTodaCorrida) componente_.ImprimirPersonalizado();
    }
    bool FeitaTodaCorrida = false;

private:
    TCvBoletoFCGrafico& componente_;
    std::function<bool()> todos_;
};

} // namespace

// Looks up the current row's key among those ConfereBoletos refused, so that check must have run
// over the same opening of the dataset.
bool TDMEmissaoBoletosGrafico::Recusado() const {
    return pksRecusados_.contains(Inteiro(*boletos_, u"PK"_s));
}

// A trial pass over every row: each boleto is composed but not drawn, so its errors are known
// before the first page or mail goes out. Each row has its own try, so one bad boleto does not
// keep the others from being checked.
const std::vector<TBoletoRecusado>& TDMEmissaoBoletosGrafico::ConfereBoletos() {
    recusados_.clear();
    pksRecusados_.clear();
    for (boletos_->First(); !boletos_->Eof(); boletos_->Next()) {
        try {
            PreparaConta();
            PreencheTitulo(true);
            ConfereTituloBoleto(CvBoleto.ListadeBoletos(0));
        } catch (const Exception& e) {
            // Kept in two places: title and reason for the final summary, the key for the quick
            // test in Recusado.
            recusados_.push_back({TituloBoleto(1), e.Message()});
            pksRecusados_.insert(Inteiro(*boletos_, u"PK"_s));
        } catch (const std::exception& e) {
            recusados_.push_back({TituloBoleto(1), QString::fromUtf8(e.what())});
            pksRecusados_.insert(Inteiro(*boletos_, u"PK"_s));
        }
    }
    boletos_->First();
    return recusados_;
}

// An empty result means there is nothing to report, and the caller then shows no message. Items
// within a section are parted by one carriage return, sections by two.
QString TDMEmissaoBoletosGrafico::ResumoCorrida(bool Email) const {
    // what the desktop's mail program took is still for its user to send: always said
    if (recusados_.empty() && FalhaEnvio.isEmpty() && (!Email || (JaEnviados.isEmpty() && EntreguesAoPrograma == 0)))
        return {};
    QStringList partes;
    if (Email) {
        QString enviados = u"Boletos enviados: "_s + QString::number(Enviados.size());
        if (!Enviados.isEmpty()) enviados += u"\r"_s + Enviados.join(u"\r"_s);
        partes << enviados;
        if (!JaEnviados.isEmpty())
            partes << u"Boletos já enviados anteriormente (não reenviados): "_s +
                          QString::number(JaEnviados.size()) + u"\r"_s + JaEnviados.join(u"\r"_s);
    }
    if (!recusados_.empty()) {
        QString recusados =
            (Email ? u"Boletos com erro (não enviados): "_s : u"Boletos com erro (não impressos): "_s) +
            QString::number(recusados_.size());
        for (const TBoletoRecusado& r : recusados_)
            recusados += u"\r"_s + r.Titulo + u": "_s + r.Motivo;
        partes << recusados;
    }
    // The unsent boletos are listed only together with the failure that stopped them; refused ones
    // are already in the section above.
    if (!FalhaEnvio.isEmpty())
        partes << u"Falha no envio: "_s + FalhaEnvio + u"\rBoletos não enviados: "_s +
                      QString::number(NaoEnviados.size()) +
                      (NaoEnviados.isEmpty() ? QString() : u"\r"_s + NaoEnviados.join(u"\r"_s));
    return partes.join(u"\r\r"_s);
}

// Writes all accepted boletos as one document. Each is composed, drawn and handed over before the
// next is read, so the list never holds more than one title.
void TDMEmissaoBoletosGrafico::GravaBoletosNumPdf(const QString& Arquivo) {
    GravaPdfPorPaginas(Arquivo, [this](const TEntregaPagina& entrega) {
        bool gravado = true;
        // A refused page turns gravado false, which ends the loop and is returned to the PDF
        // writer. The loop moves the same cursor as the one in ImprimeBoletos, which must
        // therefore not go on afterwards.
        for (boletos_->First(); gravado && !boletos_->Eof(); boletos_->Next()) {
            if (Recusado()) continue;
            // each boleto composed for its own account: beneficiary, bank and captions
            PreparaConta();
            PreencheTitulo(true);
            gravado = EntregaPaginasBoleto(CvBoletoGrafico, entrega);
        }
        return gravado;
    });
}

// Prints one job per accepted boleto, or one PDF for all of them. The configuration screen belongs
// to the first job; the others continue with what was chosen there.
void TDMEmissaoBoletosGrafico::ImprimeBoletos() {
    ConfereBoletos();
    // Five rows with two refused leave 3. Below 2 there is nothing to join, and the single boleto
    // follows the ordinary path even when it goes to a PDF.
    const int aImprimir = boletos_->RecordCount() - int(recusados_.size());
    TTrabalhoBoleto job;
    // to a PDF file: one document with every boleto, written by the first job under the name
    // chosen (a job per boleto would ask for the name each time and leave only its own boleto)
    TSaidaPrimeiroBoleto primeira(CvBoletoGrafico, [this, aImprimir] {
        const TCvPrinter* p = CvPrinter();
        const QString arquivo = CvBoletoGrafico.ArquivoSaidaBoleto;
        // The joint document needs all of this: output to a file, not for e-mail, at least two
        // boletos, and a name ending in .pdf in any letter case.
        if (!p->SaidaArquivo || p->SaidaEmail || aImprimir < 2 ||
            !arquivo.endsWith(u".pdf"_s, Qt::CaseInsensitive))
            return false;
        GravaBoletosNumPdf(arquivo);
        return true;
    });
    bool primeiro = true;
    for (boletos_->First(); !boletos_->Eof(); boletos_->Next()) {
        if (Recusado()) continue;
        PreparaConta();
        PreencheTitulo(true);
        job.Rel.SomenteEmail = false;
        // Stays true until a job has succeeded, so skipped rows at the start do not cost the user
        // the configuration screen.
        job.Rel.UsaTelaConfiguracao = primeiro;
        job.Rel.ContinuacaoImpressao = !primeiro;
        job.Rel.NomeFilaImpressao = TituloBoleto(0);
        // The cast gives both branches a common base type, as the two classes do not convert to
        // each other. A job that returns false ends the run, and the remaining boletos are not
        // printed.
        if (!job.Executa(primeiro ? static_cast<TComponenteBoleto&>(primeira) : CvBoletoGrafico)) return;
        // The first job has already written every boleto and left the cursor elsewhere, so going
        // on would be wrong.
        if (primeira.FeitaTodaCorrida) return;
        primeiro = false;
    }
}

// Works in two passes: it first lists the accepted boletos with their titles, addresses and last
// sending, then gives the list to CorridaEmailBoletos together with the functions that send and
// record one boleto. The results end up in the public lists that ResumoCorrida reads.
void TDMEmissaoBoletosGrafico::EnviaBoletosEmail(bool ReenviaEnviados) {
    TTrabalhoBoleto job;
    // Called while a job runs, so it reads the addresses of the row that envia has just located;
    // the other two arguments are left as they come.
    job.Rel.OnInputEmail = [this](QString& email, QString&, QString&) { email = EmailsBoleto(); };
    const TDataSet& e = *emitente_;
    ConfereBoletos();
    // Emptied before the run so that a second call does not report the boletos of the first.
    Enviados.clear();
    NaoEnviados.clear();
    JaEnviados.clear();
    FalhaEnvio.clear();
    EntreguesAoPrograma = 0;
    std::vector<TBoletoCorridaEmail> corrida;
    for (boletos_->First(); !boletos_->Eof(); boletos_->Next()) {
        if (Recusado()) continue;
        TBoletoCorridaEmail b;
        b.Pk = Inteiro(*boletos_, u"PK"_s);
        b.Titulo = TituloBoleto(1);
        b.Enderecos = EmailsBoleto();
        const TField* ultimo = boletos_->FindField(u"ULTIMOENVIOEMAIL"_s);
        // A boleto counts as sent once its last sending date is filled. If the query lacks the
        // column, none counts as sent.
        b.JaEnviado = ultimo && !ultimo->IsNull();
        if (b.JaEnviado) b.UltimoEnvio = ToQDateTime(ultimo->AsDateTime()).toString(u"dd/MM/yyyy hh:mm"_s);
        corrida.push_back(std::move(b));
    }
    // Carries the kind of delivery from envia to registra, so registra has to be called after the
    // sending of the same boleto and before the next one.
    TEntregaEmail entrega = TEntregaEmail::NaoEnviado;
    const auto envia = [&](const TBoletoCorridaEmail& boleto) {
        // The first pass left the cursor at the end. Everything below, from account to mail text,
        // reads the current row, so a boleto that cannot be found raises an error instead of
        // sending another one's data.
        if (!boletos_->Locate(u"PK"_s, boleto.Pk)) throw Exception(u"Boleto não encontrado."_s);
        PreparaConta();
        PreencheTitulo(true);
        const TDataSet& b = *boletos_;
        job.Rel.SomenteEmail = true;
        job.Rel.UsaTelaConfiguracao = true;
        job.Rel.ContinuacaoImpressao = false;
        job.Rel.AssuntoEmail = TituloBoleto(1);
        job.Rel.NomeFilaImpressao = TituloBoleto(0);
        // Cleared so that the removal below acts on the file this job names, not on one left from
        // the previous boleto.
        job.Rel.NomeArquivo.clear();
        job.Rel.CorpoEmail = u"Segue em anexo boleto "_s + Texto(b, u"NOSSONUMERO"_s) + u" referente ao documento "_s +
                             Texto(b, u"NUMERODOCUMENTO"_s) + u" com vencimento em "_s +
                             ToQDate(Data(b, u"VENCIMENTO"_s)).toString(u"dd/MM/yyyy"_s) + u"."_s + u"\r\r"_s +
                             u"Favor confirmar o recebimento deste email."_s + u"\r\r"_s + u"Atenciosamente,"_s +
                             u"\r\r"_s + Texto(e, u"NOME"_s) + u"\r"_s + u"Fone: "_s + Texto(e, u"TELEFONE"_s) +
                             u"\r"_s + Texto(e, u"SITE"_s);
        // The attachment is removed once the send is over: the program's own form read it before
        // its mail server answered, and the desktop's mail program was handed a copy of its own.
        const auto apaga = qScopeGuard([&job] {
            if (!job.Rel.NomeArquivo.isEmpty()) QFile::remove(job.Rel.NomeArquivo);
        });
        // a mail form closed without sending, or a mail program that ended in error, sent nothing
        entrega = TEntregaEmail::NaoEnviado;
        if (!job.Executa(CvBoletoGrafico) || !job.Rel.EmailEnviado) return false;
        entrega = job.Rel.EntregaEmail;
        return true;
    };
    // Keys of the boletos handed to the desktop's mail program; they are recorded like the others
    // but marked and counted apart.
    QSet<int> peloPrograma;
    const auto registra = [&](const TBoletoCorridaEmail& boleto) {
        const bool programa = entrega == TEntregaEmail::EntregueAoPrograma;
        RegistraEnvio(boleto.Pk, boleto.Enderecos, programa);
        if (programa) peloPrograma.insert(boleto.Pk);
    };
    const TResultadoCorridaEmail r = CorridaEmailBoletos(corrida, ReenviaEnviados, envia, registra);
    Enviados = r.Enviados;
    // what the desktop's mail program took is named so: its own send is the user's to check
    for (const TBoletoCorridaEmail& b : corrida)
        if (peloPrograma.contains(b.Pk)) {
            // The match is by title. Once marked, an entry no longer equals its title, so a second
            // boleto with the same title marks the next entry instead of the same one twice.
            const qsizetype i = Enviados.indexOf(b.Titulo);
            if (i >= 0) Enviados[i] += u" (entregue ao programa de e-mail)"_s;
        }
    EntreguesAoPrograma = int(peloPrograma.size());
    NaoEnviados = r.NaoEnviados;
    JaEnviados = r.JaEnviados;
    FalhaEnvio = r.FalhaEnvio;
}

// The server receives the values by position: the request, the boleto's key, the addresses, and
// "S" when the mail program took the message or "N" when it was sent directly.
void TDMEmissaoBoletosGrafico::RegistraEnvio(int PkBoleto, const QString& Enderecos, bool PeloProgramaEmail) {
    conexao_->AS_DataRequest(u"dspEnvioEmailBoleto"_s,
                             QVariantList{QString::fromLatin1(kRegistraEnvioEmailBoleto), PkBoleto, Enderecos,
                                          PeloProgramaEmail ? u"S"_s : u"N"_s});
}

// One complete run with a module of its own, whose destructor closes the datasets and the
// connection on each way out.
void ImprimeBoletosGrafico(QObject* Owner, int Carteira, int Entidade, qint64 NumeroInicial,
                           qint64 NumeroFinal, int GrupoClientes, TDateTime EmissaoInicial,
                           TDateTime EmissaoFinal, TDateTime VencimentoInicial, TDateTime VencimentoFinal,
                           bool EnviaEmail, bool ReenviaEnviados) {
    TDMEmissaoBoletosGrafico dm(Owner);
    dm.AbreBoletos(Carteira, Entidade, NumeroInicial, NumeroFinal, GrupoClientes, EmissaoInicial, EmissaoFinal,
                   VencimentoInicial, VencimentoFinal);
    // A filter that finds no boleto ends here without any message.
    if (dm.cdsBoletos()->IsEmpty()) return;
    // each boleto is composed (its account's beneficiary too) by the run, which leaves out those
    // that fail
    if (EnviaEmail)
        dm.EnviaBoletosEmail(ReenviaEnviados);
    else
        dm.ImprimeBoletos();
    // the boletos left out (and, by e-mail, those a failure left unsent) are named at the end
    const QString resumo = dm.ResumoCorrida(EnviaEmail);
    // Shown once, after the run: a print run with no refused boleto, or a mail run with every
    // message newly sent directly, ends in silence.
    if (!resumo.isEmpty()) Mensagem(resumo, 1);
}
