#include "server/LibMensagensChavesCadastros.h"

using namespace Qt::StringLiterals;

namespace {

struct TChaveCadastro {
    const char16_t* Nome; // as the database names the key (shortened when longer than 31)
    const char16_t* Mensagem;
};

constexpr char16_t kCodigoJaExiste[] = u"Código já existe";
constexpr char16_t kCodigoRepetido[] = u"Código repetido !!!";

const TChaveCadastro kChaves[] = {
    {u"UQ_ENTIDADES_CODIGO_EMPR_456690", kCodigoJaExiste},
    {u"UQ_ENTIDADES_CPF_CLIENTES", u"Já existe um Clientes com este CPF."},
    {u"UQ_HISTORICO_CODIGOHISTO_56ED3B", kCodigoJaExiste},
    {u"UQ_CENTROCUSTO_CODIGOCEN_C773A0", kCodigoJaExiste},
    {u"UQ_CENTROCUSTO_ENTIDADES", u"Já existe um Centro de Custo para este Cliente."},
    {u"UQ_ADMCARTAOCREDITO_CODA_ADDEC8", kCodigoJaExiste},
    {u"UQ_CONFIGURACAOCHEQUE_CODIGO", kCodigoJaExiste},
    {u"UQ_NIVELAREAS_CODIGO_EMP_D0BE95", kCodigoJaExiste},
    {u"UQ_AREAS_CODIGO_EMPRESAS_A7DEED", kCodigoJaExiste},
    {u"UQ_CLASSFINANCEIRA_CODIG_66DCEC", kCodigoJaExiste},
    {u"UQ_RATEIOCENTROCUSTO_COD_F2484B", kCodigoJaExiste},
    {u"UQ_RATEIOAREASEMPRESA_CO_B1FB0A", kCodigoJaExiste},
    // a line of an apportionment table: the detail toolbar's refusal of a repeated item
    {u"UQ_PERCENTUALRATEIOCENTR_D26296", kCodigoRepetido},
    {u"UQ_PERCRATEIOAREASEMPRES_50F392", kCodigoRepetido},
    {u"UQ_AGENCIAS_CODIGOAGENCI_911A61", u"Agência já existe, verifique os códigos da agência e banco"},
    {u"UQ_CONTACORRENTE_CONTACO_C795EF", u"Conta já existe, verifique os códigos da Conta e Agência"},
    {u"UQ_BENEFICIARIOCONTACORR_836249", kCodigoJaExiste},
    {u"UQ_CONFIGURACAORETORNOCN_E0F713", kCodigoJaExiste},
    {u"UQ_ERROSRETORNOCNAB_CONF_69D9F9", kCodigoRepetido},
    {u"UQ_PARAMETRONUMERACAO_TI_7C5765", kCodigoJaExiste},
    {u"UQ_REGIAO_CODREGIAO_EMPR_54058B", kCodigoJaExiste},
    {u"UQ_GRUPOENTIDADES_CODIGO_1F25F4", kCodigoJaExiste},
    {u"UQ_TIPOCONTATOS_CODIGO", kCodigoJaExiste},
    {u"UQ_PAISES_CODIGOBACEN", kCodigoJaExiste},
    {u"UQ_TIPODOCUMENTO_CODIGO", u"Código de Tipo de Documento já existe."},
    {u"UQ_TIPOCOBRANCA_CODIGO", kCodigoJaExiste},
    {u"UQ_CONDICAOPAGAMENTO_COD_CDAC07", kCodigoJaExiste},
    {u"UQ_DESPESASFIXAS_CODIGO_EMPRESA", kCodigoJaExiste},
    {u"UQ_DESPESASFIXAS_IDENTIFICADOR", u"Identificador já existe"},
    // a commitment note's number within its company, book and entity
    {u"UK_NOTAEMPENHO_ENTIDADE_NUMERO", u"Número de Nota de Empenho já existe."},
    // the same number in other capitals or blanks, as the notes' trigger compares it
    {u"UQ_NOTAEMPENHO_NUMERO_SEMCAIXA", u"Número de Nota de Empenho já existe."},
    // an instalment count twice among a card administrator's fee lines: the lines' toolbar's refusal
    {u"UQ_PARCELASADMCARTAO_NUMERO", kCodigoRepetido},
    // a seller named twice among the sellers of a título: the sellers' toolbar's refusal
    {u"UQ_VENDEDORNOTAFISCAL_TITULO", kCodigoRepetido},
    // the company's one row of synthetic accounts, inserted meanwhile by another station
    {u"UQ_CONTASINTEGRACAO_EMPRESAS",
     u"As contas sintéticas desta empresa acabam de ser gravadas em outra estação. Feche a tela e abra-a "
     u"de novo para alterá-las."},
    // the owner's accounting account of the company, appended meanwhile by another station
    {u"UQ_CONTACONTABILANALITICA_DONO",
     u"A conta contábil desta empresa acaba de ser gravada em outra estação. Cancele, feche a tela e abra-a "
     u"de novo para alterá-la."},
    // a printer type's driver name, in any capitals: "Define Driver" of another station may have
    // just registered the same printer
    {u"IX_TIPOIMPRESSORA_NOME",
     u"Já existe um Tipo Impressora com este nome (talvez gravado agora em outra estação). Cancele e "
     u"abra o tipo existente para alterá-lo."},
};

} // namespace

std::optional<QString> MensagemChaveCadastro(const QString& MensagemBanco) {
    for (const TChaveCadastro& c : kChaves)
        if (MensagemBanco.contains(u'"' + QString::fromUtf16(c.Nome) + u'"', Qt::CaseInsensitive))
            return QString::fromUtf16(c.Mensagem);
    return std::nullopt;
}
