#include "collection/DMEmissaoBoletos.h"

#include "collection/BoletoTexto.h"
#include "collection/CobrancaPorBanco.h"
#include "collection/RegrasCadastroBoletos.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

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
    return f && !f->IsNull() ? f->AsDateTime() : DataVazia;
}

int Inteiro(const TDataSet& ds, const QString& nome) {
    const TField* f = ds.FindField(nome);
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// Agency and account as the bank classes take them.
QString SemSeparadores(QString s) {
    for (const QChar c : {u'(', u')', u'-', u'_', u',', u'.'})
        s.remove(c);
    return s;
}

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
    parcelas_ = std::make_unique<TCvClientDataSet>(u"cdsParcBoletos"_s, Owner);
}

TDMEmissaoBoletosGrafico::~TDMEmissaoBoletosGrafico() {
    parcelas_->SetDataSetField(nullptr);
    boletos_->Close();
    emitente_->Close();
    if (conexao_) conexao_->Close();
}

void TDMEmissaoBoletosGrafico::AbreBoletos(int Carteira, int Entidade, qint64 NumeroInicial,
                                           qint64 NumeroFinal, int GrupoClientes, TDateTime EmissaoInicial,
                                           TDateTime EmissaoFinal, TDateTime VencimentoInicial,
                                           TDateTime VencimentoFinal) {
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    emitente_->AbreComParametros({{u"iFK_Empresas"_s, empresa}});
    parcelas_->SetDataSetField(nullptr);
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
    if (TField* f = boletos_->FindField(u"QParcelasBoleto"_s)) parcelas_->SetDataSetField(f);
}

void TDMEmissaoBoletosGrafico::PreencheCedente() {
    const TDataSet& e = *emitente_;
    const TDataSet& b = *boletos_;
    Layout.PadraoEntrega = Texto(e, u"COMPROVANTEENTREGABOLETO"_s) == u"S"_s;
    const TACBrTipoCobranca tipo = TipoCobrancaPorBanco(Inteiro(b, u"CODIGOBANCO"_s));
    ACBrBoleto.Banco().SetTipoCobranca(tipo);
    TACBrCedente& c = ACBrBoleto.Cedente();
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
    c.AgenciaDigito = digitoAgencia.isEmpty() ? u"0"_s : digitoAgencia;
    c.SetConta(SemSeparadores(Texto(b, u"CONTACORRENTE"_s)));
    c.ContaDigito = Texto(b, u"DIGITOCONTA"_s);
    c.Convenio = Texto(b, u"IDENTIFICACAOEMPRESA"_s);
    c.CodigoCedente = Texto(b, u"IDENTIFICACAOEMPRESA"_s);
    if (tipo == cobSantander) c.Modalidade = IntToStrZero(Inteiro(b, u"CODIGOCARTEIRA"_s), 3);
}

void TDMEmissaoBoletosGrafico::ConfiguraLayout() {
    Layout.MargemSuperior = Layout.MargemInferior = Layout.MargemEsquerda = Layout.MargemDireita = 4;
    if (ACBrBoleto.Banco().TipoCobranca() != cobCaixaEconomica) return;
    Layout.TextoEspecie = u"Espécie Moeda"_s;
    Layout.TextoQuantidade = u"Qtde Moeda"_s;
    Layout.TextoInstrucoes = u"Instruções (Texto de Responsabilidade do Beneficiário)"_s;
    Layout.TextoDesconto = u"(-) Desconto"_s;
    Layout.TextoOutrasDeducoes = u"(-) Outras Deduções/Abatimento"_s;
    Layout.TextoAutenticacao = u"Autenticação Mecânica \u2013 Ficha de Compensação"_s;
    Layout.FonteLinhaDigitavel = u"Courier New Compactada"_s;
    Layout.TamanhoFonteLinhaDigitavel = 16;
    Layout.LinhaDigitavelNegrito = true;
}

void TDMEmissaoBoletosGrafico::PreencheTitulo(bool LimpaLista) {
    const TDataSet& e = *emitente_;
    const TDataSet& b = *boletos_;
    if (LimpaLista) ACBrBoleto.ListadeBoletosClear();
    TACBrTitulo& t = ACBrBoleto.CriarTituloNaLista();
    const TACBrTipoCobranca tipo = ACBrBoleto.Banco().TipoCobranca();
    // the carteira first: the size of the nosso número depends on it
    t.SetCarteira(TextoCarteiraBoleto(tipo, Texto(b, u"CODIGOCARTEIRA"_s)));
    t.DataProcessamento = Data(b, u"EMISSAO"_s);
    t.SetVencimento(Data(b, u"VENCIMENTO"_s));
    t.DataDocumento = Data(b, u"EMISSAO"_s);
    t.NumeroDocumento = Texto(b, u"NUMERODOCUMENTO"_s);
    t.SetNossoNumero(Texto(b, u"NOSSONUMERO"_s));
    t.EspecieDoc = u"DM"_s;
    t.SetValorDocumento(Valor(b, u"VALOR"_s));

    TACBrSacado& s = t.Sacado;
    s.Nome = Texto(b, u"NOMECLIENTE"_s);
    const QString documento = Texto(b, u"CNPJ"_s) + Texto(b, u"CPF"_s);
    if (!documento.isEmpty()) s.SetCNPJCPF(documento);
    s.Logradouro = Texto(b, u"ENDERECOCOBRANCA"_s);
    s.Numero = Texto(b, u"NUMEROCOBRANCA"_s);
    s.Complemento = Texto(b, u"COMPLEMENTOCOBRANCA"_s);
    s.Bairro = Texto(b, u"BAIRROCOBRANCA"_s);
    s.Cidade = Texto(b, u"CIDADECOBRANCA"_s);
    s.UF = Texto(b, u"SIGLAESTADOCOBRANCA"_s);
    s.CEP = Texto(b, u"CEPCOBRANCA"_s);
    if (!Texto(b, u"NOMEBENEFICIARIO"_s).isEmpty()) {
        TACBrSacadoAvalista& a = s.SacadoAvalista;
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
    const Currency mora = Valor(b, u"PERCMORA"_s);
    // interest per day: the rate over the value the payer owes after the abatement
    if (!mora.IsZero()) t.ValorMoraJuros = PercentualBoleto(Valor(b, u"VALOR"_s) - t.ValorAbatimento, mora);

    QStringList linhas;
    const QString dias = IntToStrZero(Inteiro(b, u"DIASPARAPROTESTO"_s), 2);
    const auto adiciona = [&](QString texto) {
        if (texto.isEmpty()) return;
        texto.replace(u"<<DiasParaProtesto>>"_s, dias);
        texto.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
        linhas << texto.split(u'\n');
    };
    if (Texto(e, u"ADICHISTTITULONOBOLETO"_s) == u"S"_s && parcelas_->Active()) {
        parcelas_->PercorreRegistros(true,
                                     [&](bool&) { adiciona(Texto(*parcelas_, u"DESCRICAOHISTORICO"_s)); });
    }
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
    TACBrTitulo& t = dm.ACBrBoleto.ListadeBoletos(0);
    const QString codigo = dm.ACBrBoleto.Banco().ComporCodigoBarras(t);
    Linha = dm.ACBrBoleto.Banco().ComporLinhaDigitavel(codigo, t);
}
