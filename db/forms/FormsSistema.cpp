/*
 * Holds the program's list of forms, with each form's caption and the commands that open it, and
 * answers lookups on it from one table built at first use. One lookup finds a form by name;
 * another goes from an opening command and its first argument to the form it stands for. The same
 * table, followed by a short list of form components, is turned into SQL that adds the missing
 * FORMS and COMPONENTES rows; LeScriptBancoDados returns that text where a script file would
 * otherwise be read. Forms must come before components in it, because a component row takes its
 * foreign key from the form's row.
 */
#include "db/forms/FormsSistema.h"

using namespace Qt::StringLiterals;

namespace {

// Each entry gives the internal name, the caption and the openings, an opening being a command
// with an optional side such as "P" or "R". Internal names are read as Latin-1 and captions as
// UTF-8, so accents belong in captions only. The command can't be derived from the name:
// CadMovContaCorrente is opened by AbreCadLancamentoContaCorrente. The script finds rows by name
// and deletes none, so renaming an entry inserts a second row and leaves the old one, with
// whatever refers to it, under the old name. An entry with no openings is still written to FORMS,
// but no command leads to it.
std::vector<TFormSistema> MontaForms() {
    // clang-format off
    return {
        {"FMenuPrincipalLumetra", "Menu Principal", {}},

        // registers of companies, entities and general tables
        {"CadEmpresa", "Empresas", {{"AbreCadEmpresa"}}},
        {"CadGrupoEmpresas", "Grupo de Empresas", {{"AbreCadGrupoEmpresas"}}},
        {"CadClientes", "Clientes", {{"AbreCadClientes"}}},
        {"CadFornecedores", "Fornecedores", {{"AbreCadFornecedores"}, {"AbreCadFornecedoresDadosNFe"}}},
        {"CadRegiao", "Regiões", {{"AbreCadRegiao"}}},
        {"CadPaises", "Países", {{"AbreCadPaises"}}},
        {"CadTipoContato", "Tipos de Contato", {{"AbreCadTipoContato"}}},
        {"AtributosEntidades", "Atributos Entidades", {{"AbreAtributosEntidades"}}},
        {"CadGrupoEntidades", "Grupo Clientes/Fornecedores", {{"AbreCadGrupoEntidades"}}},
        {"ImportaEntidades", "Importação de Entidades", {{"AbreImportaEntidades"}}},
        {"CadBancos", "Bancos", {{"AbreCadBancos"}}},
        {"CadAgencias", "Agências", {{"AbreCadAgencias"}}},
        {"CadContaCorrente", "Conta Corrente", {{"AbreCadContaCorrente"}}},
        {"CadBeneficiarioContaCorrente", "Beneficiários da Conta Corrente", {{"AbreCadBeneficiarioContaCorrente"}}},
        {"CadAdmCartaoCredito", "Administradora de Cartões", {{"AbreCadAdmCartaoCredito"}}},
        {"CadModeloCheque", "Configurador de Cheques", {{"AbreCadModeloCheque"}}},
        {"CadConfigArqRemessaCNAB", "Configurador Arquivos CNAB - Remessa", {{"AbreCadConfigArqRemessaCNAB"}}},
        {"CadConfigArqRetornoCNAB", "Configurador Arquivos CNAB - Retorno", {{"AbreCadConfigArqRetornoCNAB"}}},
        {"CadHistorico", "Histórico", {{"AbreCadHistorico"}}},
        {"CadClassFinanceira", "Classificação Financeira", {{"AbreCadClassFinanceira"}}},
        {"CadCentroCusto", "Centro de Custo", {{"AbreCadCentroCusto"}}},
        {"CadRateioCentroCusto", "Rateio Centro Custo", {{"AbreCadRateioCentroCusto"}}},
        {"CadNivelAreasEmpresas", "Nível Áreas", {{"AbreCadNivelAreasEmpresas"}}},
        {"CadAreas", "Áreas", {{"AbreCadAreas"}}},
        {"CadRateioAreasEmpresa", "Rateio Áreas", {{"AbreCadRateioAreasEmpresa"}}},
        {"CadFeriados", "Tabela Feriados", {{"AbreLibCadFeriados"}}},
        {"CadImagens", "Imagens", {{"AbreLibCadImagens"}}},
        {"CadParametrosCodigosCadastros", "Parametrização Códigos dos Cadastros", {{"AbreCadParametrosCodigosCadastros"}}},
        {"CadConfigLumetra", "Configuração do Sistema", {{"AbreCadConfigLumetra"}}},
        {"CadLookups", "Lookups - Tipos Cadastro", {{"AbreCadLookups"}}},

        // payables and receivables
        {"CadTipoCobranca", "Tipo de Cobrança", {{"AbreCadTipoCobranca"}}},
        {"CadCondicaoPagamento", "Condições de Pagamentos", {{"AbreCadCondicaoPagamento"}}},
        {"CadTipoDocumento", "Tipo Documento", {{"AbreCadTipoDocumento"}}},
        {"CadTituloPagar", "Títulos a Pagar", {{"AbreCadTituloPagar"}}},
        {"CadTituloReceber", "Títulos a Receber", {{"AbreCadTituloReceber"}}},
        {"CadLctoTitPagarSimplificado", "Títulos a Pagar Simplificado", {{"AbreCadLctoTitPagarSimplificado"}}},
        {"ImportaTitulosPagarReceber", "Importação de Títulos a Pagar/Receber", {{"AbreImportaTitulosPagarReceber"}}},
        {"ManParcPagar", "Manutenção de Títulos a Pagar", {{"AbreManParcPagarReceber", "P"}}},
        {"ManParcReceber", "Manutenção de Títulos a Receber", {{"AbreManParcPagarReceber", "R"}}},
        {"CadHistoricoParcPagarReceber", "Histórico das Parcelas", {{"AbreCadHistoricoParcPagarReceber"}}},
        {"AprovacaoTitulosPagar", "Aprovação de Títulos a Pagar", {{"AbreAprovacaoTitulos", "P"}}},
        {"AprovacaoTitulosReceber", "Aprovação de Títulos a Receber", {{"AbreAprovacaoTitulos", "R"}}},
        {"CancelaTitulosPagar", "Cancelamento de Títulos a Pagar", {{"AbreCancelaTitulos", "P"}}},
        {"CancelaTitulosReceber", "Cancelamento de Títulos a Receber", {{"AbreCancelaTitulos", "R"}}},
        {"CadBaixaTitulosPagar", "Baixa de Títulos a Pagar",
         {{"AbreCadBaixaTitulosPagar"}, {"AbreSelTitulosBaixarPagarReceber", "P"}}},
        {"CadBaixaTitulosReceber", "Baixa de Títulos a Receber",
         {{"AbreCadBaixaTitulosReceber"}, {"AbreSelTitulosBaixarPagarReceber", "R"}, {"AbreSelBaixaTitulosPorCliente"}}},
        {"ConTitulosPagar", "Consulta de Títulos a Pagar", {{"AbreConTitulosPagarReceber", "P"}}},
        {"ConTitulosReceber", "Consulta de Títulos a Receber", {{"AbreConTitulosPagarReceber", "R"}}},
        {"CadNotaEmpenhoPagar", "Notas de Empenho a Pagar", {{"AbreCadNotaEmpenho", "P"}}},
        {"CadNotaEmpenhoReceber", "Notas de Empenho a Receber", {{"AbreCadNotaEmpenho", "R"}}},
        {"CadCreditosCliente", "Créditos de Clientes", {{"AbreCadCreditosEntidades", "C"}}},
        {"CadCreditosFornecedor", "Créditos de Fornecedores", {{"AbreCadCreditosEntidades", "F"}}},
        {"SelConCreditosCliente", "Consulta de Créditos de Clientes", {{"AbreSelConCreditos", "C"}}},
        {"SelConCreditosFornecedor", "Consulta de Créditos de Fornecedores", {{"AbreSelConCreditos", "F"}}},
        // the receivables and payables by cost centre are granted under these names too
        {"SelRelSaldoCreditoCliente", "Saldo de Créditos de Clientes / Contas a Receber por Centro de Custo",
         {{"AbreSelRelSaldoCreditosEntidades", "C"}, {"AbreSelConPagRecCentroCusto", "R"}}},
        {"SelRelSaldoCreditoFornecedor", "Saldo de Créditos de Fornecedores / Contas a Pagar por Centro de Custos",
         {{"AbreSelRelSaldoCreditosEntidades", "F"}, {"AbreSelConPagRecCentroCusto", "P"}}},
        {"SelRelLancamentosCreditosCliente", "Lançamentos de Créditos de Clientes", {{"AbreSelRelLancamentosCreditos", "C"}}},
        {"SelRelLancamentosCreditosFornecedor", "Lançamentos de Créditos de Fornecedores", {{"AbreSelRelLancamentosCreditos", "F"}}},
        {"CadReembolsos", "Reembolsos", {{"AbreCadReembolsos"}}},
        {"CadApuracaoReembolsos", "Apuração de Reembolsos", {{"AbreCadApuracaoReembolsos"}}},
        {"SelRelReembolsos", "Relatório de Reembolsos", {{"AbreSelRelReembolsos"}}},
        {"SelRelApuracaoReembolsos", "Relatório de Apuração de Reembolsos", {{"AbreSelRelApuracaoReembolsos"}}},
        {"CadDescontoDuplicatas", "Desconto de Duplicatas", {{"AbreCadDescontoDuplicatas"}}},
        {"SelConDuplicatasDescontadas", "Relatório de Duplicatas Descontadas", {{"AbreSelConDuplicatasDescontadas"}}},
        {"CadDespesasFixas", "Cadastro de Despesas Fixas", {{"AbreCadDespesasFixas"}}},
        {"GeracaoDespesas", "Geração de Despesas Fixas", {{"AbreGeracaoDespesas"}}},
        {"ConfValoresDespesaFixa", "Confirmação de Valores Gerados", {{"AbreConfValoresDespesaFixa"}}},
        {"CadOrdemPagamento", "Ordem de Pagamento", {{"AbreCadOrdemPagamento"}}},
        {"GerarOrdemPagto", "Geração de Ordem de Pagamento", {{"AbreGerarOrdemPagto"}}},
        {"SelTitulosOrdemPagto", "Gera Ordem de Pagamento", {{"AbreSelTitulosOrdemPagto"}}},
        {"SelRelatorioDuplicatas", "Emissão de Boletos/Duplicatas", {{"AbreSelRelatorioDuplicatas"}}},
        {"SelRelTitulosPagar", "Relatório de Títulos a Pagar", {{"AbreSelRelTitulosPagarReceber", "P"}}},
        {"SelRelTitulosReceber", "Relatório de Títulos a Receber", {{"AbreSelRelTitulosPagarReceber", "R"}}},
        {"SelRelTitulosPagarPorOcorrencia", "Relatório de Títulos a Pagar por Ocorrências", {{"AbreSelRelTitulosPorOcorrencia", "P"}}},
        {"SelRelTitulosReceberPorOcorrencia", "Relatório de Títulos a Receber por Ocorrências", {{"AbreSelRelTitulosPorOcorrencia", "R"}}},
        {"SelRelBaixaTitulosPagar", "Relatório de Baixas a Pagar", {{"AbreSelRelBaixaTitulos", "P"}}},
        {"SelRelBaixaTitulosReceber", "Relatório de Baixas a Receber", {{"AbreSelRelBaixaTitulos", "R"}}},
        {"SelRelBaixaPorVendedor", "Relatório de Baixas por Vendedor", {{"AbreSelRelBaixaPorVendedor"}}},

        // bank accounts, cheques, cards, boletos and CNAB files
        {"CadMovContaCorrente", "Lançamento Bancário", {{"AbreCadLancamentoContaCorrente"}}},
        {"CadTransfContaCorrente", "Transferência Bancária", {{"AbreCadTransferenciaContaCorrente"}}},
        {"ConciliacaoExtratoBancario", "Conciliação do Extrato Bancário", {{"AbreConciliacaoExtratoBancario"}}},
        {"BaixaPagarReceberPorConciliacao", "Baixa de Títulos pela Conciliação", {{"AbreBaixaPagarReceberPorConciliacao"}}},
        {"CadConciliacaoBancaria", "Conciliação de Lançamentos Vinculados", {{"AbreCadConciliacaoBancaria"}}},
        {"AjustaSaldoContaCorrente", "Ajuste de Saldo da Conta", {{"AbreAjustaSaldoContaCorrente"}}},
        {"RecalculoSaldoContaCorrente", "Recálculo de Saldo da Conta Corrente", {{"AbreRecalculoSaldoContaCorrente"}}},
        {"SelRelExtratoConta", "Impressão de Extrato", {{"AbreSelRelExtratoConta"}}},
        {"EmissaoChequeAvulsos", "Emissão de Cheque Avulso", {{"AbreEmissaoChequeAvulso"}}},
        {"EmissaoCheques", "Emissão de Cheques", {{"AbreEmissaoCheques"}}},
        {"SelEmissaoCopiasCheque", "Cópia de Cheques", {{"AbreSelEmissaoCopiaCheque"}}},
        {"CadCheques", "Controle de Cheques Emitidos", {{"AbreCadCheques"}}},
        {"CadControleCheque", "Lançamento Cheques", {{"AbreCadControleCheque"}}},
        {"CadHistoricoCheque", "Histórico do Cheque", {{"AbreCadHistoricoCheque"}}},
        {"OperacoesCheques", "Operações com Cheques", {{"AbreOperacoesCheques"}}},
        {"SelConControleCheques", "Consulta de Cheques", {{"AbreSelConControleCheques"}, {"AbreConControleCheques"}}},
        {"SelRelControleCheques", "Relatório de Cheques", {{"AbreSelRelControleCheques"}}},
        {"CadControleCartaoCredito", "Lançamento Cartão", {{"AbreCadControleCartaoCredito"}}},
        {"BaixaControleCartao", "Recebimentos Administradora", {{"AbreBaixaControleCartao"}}},
        {"ConEstornoBaixaControleCartao", "Estorno/Consulta Lotes Recebidos", {{"AbreConEstornoBaixaControleCartao"}}},
        {"SelRelControleCartao", "Relatório Controle Cartões", {{"AbreSelRelControleCartao"}}},
        {"CadBoletos", "Boletos", {{"AbreCadBoletos"}}},
        {"CadLoteBoletos", "Lote de Boletos", {{"AbreCadLoteBoletos"}}},
        {"GeraBoletos", "Gera Boletos", {{"AbreGeraBoletos"}}},
        {"GeraRemessaCNAB", "Envio de Boletos para Banco", {{"AbreGeraRemessaCNAB"}}},
        {"RetornoCNAB", "Retorno de Boletos do Banco", {{"AbreRetornoCNAB"}}},
        {"SelEmissaoBoletos", "Imprime Boletos", {{"AbreSelEmissaoBoletos"}}},
        {"SelEmailCobranca", "Email de Cobrança", {{"AbreSelEmailCobranca"}}},
        {"SelRelLoteBoletos", "Relatório de Lote de Boletos", {{"AbreSelRelLoteBoletos"}}},
        {"SelRelBoletos", "Relatório de Boletos", {{"AbreSelRelBoletos"}}},
        {"GeraRemessaPagtosCNAB", "Envio de Pagamentos", {{"AbreGeraRemessaPagtosCNAB"}}},

        // queries, cash flow, budgets, appropriations and accounting
        {"SelConTitulosPagar", "Consulta Títulos a Pagar", {{"AbreSelConTitulosPagarReceber", "P"}}},
        {"SelConTitulosReceber", "Consulta Títulos a Receber", {{"AbreSelConTitulosPagarReceber", "R"}}},
        {"SelConBaixaTitulosPagar", "Consulta Baixas a Pagar", {{"AbreSelConBaixaTitulos", "P"}}},
        {"SelConBaixaTitulosReceber", "Consulta Baixas a Receber", {{"AbreSelConBaixaTitulos", "R"}}},
        {"SelRelTitulosPagarComBaixa", "Títulos a Pagar com Baixas", {{"AbreSelConTitulosPagarReceberComBaixa", "P"}}},
        {"SelRelTitulosReceberComBaixa", "Títulos a Receber com Baixa", {{"AbreSelConTitulosPagarReceberComBaixa", "R"}}},
        {"SelRelTituloPagarPorCentroCusto", "Contas a Pagar por Áreas", {{"AbreSelConPagRecAreas", "P"}}},
        {"SelRelTituloReceberPorCentroCusto", "Contas a Receber por Áreas", {{"AbreSelConPagRecAreas", "R"}}},
        {"SelRelTituloPagarPorClassFinan", "Contas a Pagar por Classificação Financeira", {{"AbreSelConPagRecClassFinan", "P"}}},
        {"SelRelTituloReceberPorClassFinan", "Contas a Receber por Classificação Financeira", {{"AbreSelConPagRecClassFinan", "R"}}},
        {"SelRelContasPagarReceber", "Contas a Pagar / Receber", {{"AbreSelRelContasPagarReceber"}}},
        {"SelRelPrazoMedioVencimento", "Prazo Médio de Vencimentos", {{"AbreSelRelPrazoMedioVencimento"}}},
        {"SelRelTitulosPorVendedor", "Títulos por Vendedor", {{"AbreSelRelTitulosPorVendedor"}}},
        {"SelConRazaoAuxiliarFornecedor", "Consulta Razão Auxiliar Fornecedor", {{"AbreSelConRazaoAuxiliar", "P"}}},
        {"SelConRazaoAuxiliarCliente", "Consulta Razão Auxiliar Cliente", {{"AbreSelConRazaoAuxiliar", "R"}}},
        {"SelRelRazaoAuxiliarFornecedor", "Relatório Razão Auxiliar Fornecedor", {{"AbreSelRelRazaoAuxiliar", "P"}}},
        {"SelRelRazaoAuxiliarCliente", "Relatório Razão Auxiliar Cliente", {{"AbreSelRelRazaoAuxiliar", "R"}}},
        {"SelConExtratoFinanFornecedor", "Extrato Financeiro Fornecedor", {{"AbreSelConExtratoFinanceiro", "F"}}},
        {"SelConExtratoFinanCliente", "Extrato Financeiro Clientes", {{"AbreSelConExtratoFinanceiro", "C"}}},
        {"SelConFluxoCaixa", "Fluxo Caixa", {{"AbreSelConFluxoCaixa"}}},
        {"SelConSaldoBancos", "Saldo Bancos", {{"AbreSelConSaldoBancos"}}},
        {"SelConExtratoConta", "Consulta de Extrato", {{"AbreSelConExtratoConta"}}},
        {"SelConControleCartao", "Consulta Controle Cartões", {{"AbreSelConControleCartao"}}},
        {"SelConLctosSemApropriacao", "Lançamentos sem Apropriação", {{"AbreSelConLctosSemApropriacao"}}},
        {"PrevOrcAreas", "Previsão Orçamentária Áreas", {{"AbrePrevOrcAreas"}}},
        {"PrevOrcCentroCusto", "Previsão Orçamentária Centro de Custo", {{"AbrePrevOrcCentroCusto"}}},
        {"PrevOrcClassFinanceira", "Previsão Orçamentária Classificação Financeira", {{"AbrePrevOrcClassFinanceira"}}},
        {"PrevOrcClassFinanceiraXCC", "Previsão Orçamentária de Centro de Custo X Classificação Financeira", {{"AbrePrevOrcClassFinanceiraXCC"}}},
        {"SelGraficoAnaliseOrcAreas", "Gráfico Análise Orçamentária Áreas", {{"AbreSelGraficoAnaliseOrcAreas"}}},
        {"SelGraficoAnaliseOrcCentroCusto", "Gráfico Análise Orçamentária Centro de Custo", {{"AbreSelGraficoAnaliseOrcCentroCusto"}}},
        {"SelGraficoAnaliseOrcClassFinanceira", "Gráfico Análise Orçamentária Classificação Financeira", {{"AbreSelGraficoAnaliseOrcClassFinanceira"}}},
        {"SelConAnaliseOrcAreas", "Relatório Análise Orçamentária Áreas", {{"AbreSelConAnaliseOrcAreas"}}},
        {"SelConAnaliseOrcCentroCusto", "Relatório Análise Orçamentária Centro de Custo", {{"AbreSelConAnaliseOrcCentroCusto"}}},
        {"SelConAnaliseOrcClassFinanceira", "Relatório Análise Orçamentária Classificação Financeira", {{"AbreSelConAnaliseOrcClassFinanceira"}}},
        {"CadApropClassFinanceira", "Apropriação Class.Financeira", {{"AbreCadApropClassFinanceira"}}},
        {"CadApropCentroCusto", "Apropriação Centro de Custo", {{"AbreCadApropCentroCusto"}}},
        {"CadApropAreas", "Apropriação Áreas", {{"AbreCadApropAreas"}}},
        {"SelConAreas", "Consulta Áreas", {{"AbreSelConAreas"}}},
        {"SelConClassFinanceira", "Consulta Classificação Financeira", {{"AbreSelConClassFinanceira"}}},
        {"SelConCentroCusto", "Consulta Centro Custo", {{"AbreSelConCentroCusto"}}},
        {"SelConSaldoClassFinanceira", "Apropriação de Classificação Financeira", {{"AbreSelConSaldoClassFinanceira"}}},
        {"SelConSaldoCentroCusto", "Apropriação de Centro de Custo", {{"AbreSelConSaldoCentroCusto"}}},
        {"SelConSaldoAreasEmpresa", "Apropriação de Áreas", {{"AbreSelConSaldoAreasEmpresa"}}},
        {"SelRelClassFinanceiraXAreas", "Classificação Financeira X Áreas", {{"AbreSelRelClassFinanceiraXAreas"}}},
        {"SelRelClassFinanceiraXCentroCusto", "Classificação Financeira X Centro de Custo", {{"AbreSelRelClassFinanceiraXCentroCusto"}}},
        {"ImportacaoContabilFolli", "Importa Plano de Contas", {{"AbreImportacaoContabilFolli"}}},
        {"CadContasIntegracaoContabil", "Configurações - Contas Sintéticas", {{"AbreCadContasIntegracaoContabil"}}},
        {"CadConfigLancamentoContabil", "Configuração Lançamentos Contábeis", {{"AbreCadConfigLancamentoContabil"}}},
        {"ExportacaoContabil", "Exporta Lançamentos", {{"AbreExportacaoContabil"}}},
        {"AnaliseContasContabeis", "Análise de Contas Contábeis", {{"AbreAnaliseContasContabeis"}}},
        {"SelRelContasContabeis", "Relatório de Contas Contábeis", {{"AbreSelRelContasContabeis"}}},

        // report layouts, printed forms, labels and documents
        {"CadConfigRelatorios", "Configurador de Relatórios", {{"AbreLibCadConfigRelatorios"}}},
        {"CadConfiguracaoFormularios", "Configuração da Ordem de Pagamento", {{"AbreCadConfigFormularios"}}},
        {"CadConfigFormulariosGrafica", "Configuração da Ordem de Pagamento - Gráfica", {{"AbreCadConfigFormulariosGrafica"}}},
        {"CadConfiguracaoEtiquetas", "Configurador de Etiquetas - Padrão Texto", {{"AbreLibCadConfigEtiquetas"}}},
        {"CadConfiguracaoEtiquetasGrafica", "Configurador de Etiquetas - Padrão Gráfica", {{"AbreLibCadConfigEtiquetasGrafica"}}},
        {"LibCadConfigEtiquetasCodBarras", "Configurador de Etiquetas - Impressora de Código de Barras", {{"AbreLibCadConfigEtiquetaCodBarras"}}},
        {"CadConfiguracaoDocumentos", "Configurador de Documentos", {{"AbreLibCadConfigDocumentos"}}},
        {"SelImpressaoEtiquetasEntidades", "Etiquetas de Clientes/Fornecedores", {{"AbreSelImpressaoEtiquetasEntidades"}}},
        // opened from the printer settings, not by a registered procedure
        {"CadTipoImpressoras", "Tipo Impressora", {}},
    };
    // clang-format on
}

}  // namespace

// Gives the shared table by reference; the lookups and the script below all read it through here,
// so they agree on the entries and on their order.
const std::vector<TFormSistema>& FormsSistema() {
    // Built at the first call and kept until the program ends; C++ makes this initialization
    // happen once even when several threads arrive together. Because the vector is const and never
    // grows afterwards, pointers to its elements, such as those FormSistema returns, stay valid.
    static const std::vector<TFormSistema> forms = MontaForms();
    return forms;
}

// Parts of a form that get a row of their own in COMPONENTES, below the row of their form. The
// first text of an entry is the form's internal name and must match one in FORMS: the insert in
// ScriptFormsSistema selects from that table, so a name it doesn't find there adds nothing and
// raises no error.
const std::vector<TComponenteFormSistema>& ComponentesFormsSistema() {
    // The three texts are the form, the component's internal name and its caption. Several entries
    // may name the same form, since a component is identified by form and name together, both in
    // the skip test and in the SQL.
    static const std::vector<TComponenteFormSistema> componentes = {
        // the natural person's tab of the customer register, enabled by the person type
        {"CadClientes", "TSAdicional", "Aba Adicional P.Física"},
    };
    return componentes;
}

// Finds a form by internal name with a linear search, ignoring case and surrounding blanks: "
// cadclientes " gives the CadClientes entry. The result points into the static table, so the
// caller must not delete it and may keep it.
const TFormSistema* FormSistema(QStringView Nome) {
    // Trimmed once before the loop, as only the caller's text can carry stray blanks; the table's
    // names are written without them. An empty or blank text becomes empty here and matches no
    // entry.
    const QString nome = Nome.trimmed().toString();
    for (const TFormSistema& f : FormsSistema())
        if (nome.compare(QLatin1String(f.Nome), Qt::CaseInsensitive) == 0) return &f;
    // An unknown name is an ordinary outcome and not an error, so the caller has to test for null
    // before using the result.
    return nullptr;
}

// Translates an opening command and its arguments into the internal name of the form. One command
// can serve two forms that differ only by side: AbreManParcPagarReceber with "P" gives
// ManParcPagar and with "R" gives ManParcReceber. The reverse also occurs, as
// AbreSelConPagRecCentroCusto with "P" gives SelRelSaldoCreditoFornecedor, a form that has another
// opening as well.
QString FormDoComando(const QString& Abertura, const QVariantList& Argumentos) {
    // Only the first argument can select the side; later ones are ignored. Without arguments the
    // side is empty, which still matches openings registered without a side but none of those that
    // require one.
    const QString lado = Argumentos.isEmpty() ? QString() : Argumentos.first().toString();
    // The first match in table order wins. An opening entered without a side therefore hides later
    // entries of the same command, whatever side they name.
    for (const TFormSistema& f : FormsSistema())
        for (const TAberturaForm& a : f.Aberturas) {
            // A different command only moves the search on to the next opening, since a form may
            // have several: CadBaixaTitulosReceber is reached through three.
            if (Abertura.compare(QLatin1String(a.Abertura), Qt::CaseInsensitive) != 0) continue;
            // An empty Lado accepts any first argument, so AbreCadClientes gives CadClientes
            // whether or not it is called with a key or other value. A filled Lado has to equal
            // the whole argument, apart from case: "r" matches "R", but "Receber" doesn't. Lado is
            // dereferenced here, so an opening without a side must hold an empty string and not a
            // null pointer.
            if (*a.Lado == '\0' || lado.compare(QLatin1String(a.Lado), Qt::CaseInsensitive) == 0)
                return QString::fromLatin1(f.Nome);
        }
    // Reached when the command isn't in the table, or is there only with other sides, for instance
    // AbreAprovacaoTitulos called without arguments. The caller recognizes both cases by the empty
    // string.
    return {};
}

namespace {
// Makes a quoted SQL literal from a text of the tables, which the script needs because its
// statements are plain text without parameters.
QString Literal(const char* texto) {
    // Reads the bytes as UTF-8 so that captions such as "Regiões" keep their accents, and doubles
    // each apostrophe so that it doesn't end the literal: D'água becomes 'D''água'. The outer
    // quotes are added after the doubling; otherwise they would be doubled too.
    return u"'"_s + QString::fromUtf8(texto).replace(u'\'', u"''"_s) + u"'"_s;
}
}  // namespace

// Writes the statements that bring FORMS and COMPONENTES up to the two lists. Presentes names the
// rows to leave out, in capitals: "CADCLIENTES" for a form, "CADCLIENTES.TSADICIONAL" for a
// component. The set lookup is exact, so an entry in mixed case has no effect. Leaving a row out
// only shortens the script, as the statements themselves check for existing rows and can be run
// again without creating duplicates.
QString ScriptFormsSistema(const QSet<QString>& Presentes) {
    QString sql;
    // The key of the system that owns the forms. It goes into the SQL as a bare number and limits
    // every match on FORMS, so a form of the same name under another system is neither changed nor
    // taken for this one.
    const QString sistema = QString::number(PkSistemaLumetra);
    // One MERGE for each form, in table order. New rows draw their keys from G_FORMS as the
    // statements run, so an empty database numbers its forms in the order of the list.
    for (const TFormSistema& f : FormsSistema()) {
        // A form left out here gets no statement at all, so an empty caption in its row isn't
        // filled in either. Its components are tested separately below and may still be written.
        if (Presentes.contains(QString::fromLatin1(f.Nome).toUpper())) continue;
        const QString nome = Literal(f.Nome);
        // An entry with an empty caption falls back to its internal name, so the row never gets a
        // blank description from here. The test reads the first character, so Descricao must not
        // be null. A caption changed in the list reaches new rows and rows whose caption is null
        // or empty; any other row keeps its old text.
        const QString descricao = Literal(*f.Descricao ? f.Descricao : f.Nome);
        // a row that exists keeps its key, its rights and a caption someone wrote
        sql += u"MERGE INTO FORMS F USING (SELECT %1 AS NOME, %2 AS DESCRICAO FROM RDB$DATABASE) V\n"
               "  ON F.FK_SISTEMAS = %3 AND UPPER(F.NOMEINTERNO) = UPPER(V.NOME)\n"
               "  WHEN MATCHED AND COALESCE(F.DESCRICAO, '') = '' THEN UPDATE SET DESCRICAO = V.DESCRICAO\n"
               "  WHEN NOT MATCHED THEN INSERT (PK, FK_SISTEMAS, NOMEINTERNO, DESCRICAO)\n"
               "    VALUES (GEN_ID(G_FORMS, 1), %3, V.NOME, V.DESCRICAO);\n"_s.arg(nome, descricao, sistema);
    }
    // Runs after all the forms so that, in a single execution of the script, the form rows these
    // inserts select from already exist, including those just added.
    for (const TComponenteFormSistema& c : ComponentesFormsSistema()) {
        // The form's name is part of the key because the same component name may occur in more
        // than one form. Both halves are put in capitals and joined by a point, the shape the
        // entries of Presentes must have.
        if (Presentes.contains(QString::fromLatin1(c.Form).toUpper() + u'.' + QString::fromLatin1(c.Nome).toUpper()))
            continue;
        // The SELECT supplies the form's key and yields no row when the form is missing or already
        // has the component, in which case nothing is inserted. An existing component is left
        // wholly alone: unlike a form, it doesn't get an empty description filled in. The four
        // texts are passed to one arg call, which replaces all the markers in a single pass, so a
        // percent sign followed by a digit inside a caption isn't taken for a marker.
        sql += u"INSERT INTO COMPONENTES (PK, FK_FORMS, NOMEINTERNO, DESCRICAO)\n"
               "  SELECT GEN_ID(G_COMPONENTES, 1), F.PK, %1, %2 FROM FORMS F\n"
               "  WHERE F.FK_SISTEMAS = %3 AND UPPER(F.NOMEINTERNO) = UPPER(%4)\n"
               "    AND NOT EXISTS (SELECT 1 FROM COMPONENTES C WHERE C.FK_FORMS = F.PK\n"
               "                    AND UPPER(C.NOMEINTERNO) = UPPER(%1));\n"_s.arg(Literal(c.Nome), Literal(c.Descricao),
                                                                                    sistema, Literal(c.Form));
    }
    // Each statement ends with its own semicolon and line break, so the pieces form a complete
    // script as they stand. When Presentes covers both lists the text is empty.
    return sql;
}
