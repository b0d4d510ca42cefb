/*
 * Holds the menu bar and the shortcut buttons as two tables and works out menu paths from the
 * first. The menu is a flat list whose nesting comes from row order alone: a Menu row starts a top
 * menu, a Submenu row opens a level and a FimSubmenu row closes it. Each table is built by its
 * Monta function on first use and then shared read-only for the rest of the run. The path
 * functions walk the menu rows with a stack of captions, so moving a row changes its path.
 */
#include "client/MenuPrincipalItens.h"

#include "db/forms/FormsSistema.h"

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// Collects rows in the order of the calls, so the code that uses it reads like the menu itself.
// The nesting is not checked here: when a U lacks its E, the rows after it stay under that submenu
// until the next M.
class Construtor {
public:
    // Public so that MontaMenu can move the finished rows out.
    std::vector<TDefItemMenu> Itens;

    void M(const char* nome, const char* caption) { Item(TTipoItemMenu::Menu, nome, caption); }
    void U(const char* nome, const char* caption) { Item(TTipoItemMenu::Submenu, nome, caption); }
    // A closing row has no name or caption, so it does not go through Item. The two fields left
    // out of the list, Acao and Oculto, keep their defaults.
    void E() { Itens.push_back({TTipoItemMenu::FimSubmenu, {}, {}, {}, {}}); }
    // Separators get the designer's usual names, N1, N2, ..., in menu order.
    void N() {
        // The counter is raised before it is used, so the first separator is N1 and the one above
        // imSair is N8. Adding a separator renames those after it. The temporary byte array lives
        // until the call to Item ends, and Item copies the text.
        Item(TTipoItemMenu::Separador, u"N%1"_s.arg(++separadores_).toLatin1().constData(), "-");
    }
    // Returns the new row so that the same statement can go on to set Acao or Oculto. The
    // reference points into Itens: use it at once, because adding the next row may move the
    // vector's storage and leave it dangling.
    TDefItemMenu& C(const char* nome, const char* caption, const char* abertura, QVariantList argumentos) {
        TDefItemMenu& i = Item(TTipoItemMenu::Comando, nome, caption);
        i.Abertura = QString::fromUtf8(abertura);
        i.Argumentos = std::move(argumentos);
        return i;
    }
    // Turns a text argument into a QString, decoded as UTF-8 like the names and captions, before
    // it goes into the argument list.
    static QString S(const char* texto) { return QString::fromUtf8(texto); }

private:
    // Fills only the type, name and caption; C adds the routine and its arguments afterwards
    // through the returned reference. The texts are read as UTF-8 because the captions contain
    // accented letters, so this source has to be compiled with UTF-8 literals.
    TDefItemMenu& Item(TTipoItemMenu tipo, const char* nome, const char* caption) {
        TDefItemMenu i;
        i.Tipo = tipo;
        i.Nome = QString::fromUtf8(nome);
        i.Caption = QString::fromUtf8(caption);
        Itens.push_back(std::move(i));
        return Itens.back();
    }
    // Runs on over the whole menu bar and does not start again at each top menu, which keeps the
    // separator names unique.
    int separadores_ = 0;
};

// Writes the menu out row by row; the short lambdas only forward to the builder. The last
// statement needs its std::move because Itens is a member of a local object: a plain return would
// copy the whole vector.
std::vector<TDefItemMenu> MontaMenu() {
    Construtor b;
    auto M = [&](const char* n, const char* c) { b.M(n, c); };
    auto U = [&](const char* n, const char* c) { b.U(n, c); };
    auto E = [&] { b.E(); };
    auto N = [&] { b.N(); };
    // The return type has to be spelled out. Without it the lambda would return a copy of the row,
    // and the Acao and Oculto assignments below could not reach the row in the table.
    auto C = [&](const char* n, const char* c, const char* a, QVariantList args) -> TDefItemMenu& {
        return b.C(n, c, a, std::move(args));
    };
    auto S = &Construtor::S;

    // clang-format off
    M("imManutencaoArquivos", "&Manutenção de Arquivos");
    // Rows that do more than call their routine set Acao here; a row that sets nothing keeps
    // TAcaoMenu::Abertura.
    C("imCadEmpresas", "&Empresas", "AbreCadEmpresa", {}).Acao = TAcaoMenu::CadEmpresa;
    C("imSelecaoEmpresas", "&Seleção de Empresas", NomeSelecionaEmpresa, {false}).Acao = TAcaoMenu::SelecaoEmpresa;
    N();
    // {0} passes one argument, the integer 0, while {} passes none. The two are not
    // interchangeable, since the list is handed to the routine named beside it.
    C("imCadClientes", "&Clientes", "AbreCadClientes", {0});
    C("imCadFornecedores", "&Fornecedores", "AbreCadFornecedores", {0});
    N();
    C("imCadRegioes", "Re&giões", "AbreCadRegiao", {0});
    C("imCadPaises", "Países", "AbreCadPaises", {0});
    C("imAtributosEntidades", "Atributos Entidades", "AbreAtributosEntidades", {0});
    N();
    C("imCadBancos", "&Bancos", "AbreCadBancos", {0});
    C("imCadAgencias", "&Agências", "AbreCadAgencias", {0});
    C("imCadContaCorrente", "C&onta Corrente", "AbreCadContaCorrente", {0});
    C("imTipoCobranca", "Tipo de Cobrança", "AbreCadTipoCobranca", {0});
    C("imCadAdmCartoes", "A&dministradora de Cartões", "AbreCadAdmCartaoCredito", {0});
    C("imCadHistorico", "&Histórico", "AbreCadHistorico", {0});
    N();
    U("imTabelasOperacionais", "Tabelas Operacionais");
    C("imCadGrupoEmpresas", "Grupo de &Empresas", "AbreCadGrupoEmpresas", {}).Acao = TAcaoMenu::GrupoEmpresas;
    C("imCadGrupoEntidades", "&Grupo Clientes/Fornecedores", "AbreCadGrupoEntidades", {0});
    C("imCadCondicoesPagto", "&Condições de Pagamentos", "AbreCadCondicaoPagamento", {0});
    C("imCadTipoDocumento", "Tipo Documento", "AbreCadTipoDocumento", {0});
    // Closes imTabelasOperacionais, so that imTabelasGerenciais becomes its neighbour under the
    // top menu instead of a submenu inside it.
    E();
    U("imTabelasGerenciais", "Tabelas Gerenciais");
    // Names are keys for the rights, so their exact spelling counts, the doubled "o" here
    // included. Changing a name would cut the item off from the rights stored under the old one.
    C("imCadClassificacaooFinanceira", "Classificação &Financeira", "AbreCadClassFinanceira", {0});
    N();
    C("imCadCentroCusto", "&Centro de Custo", "AbreCadCentroCusto", {0});
    C("imCadRateioCentroCusto", "&Rateio Centro Custo", "AbreCadRateioCentroCusto", {0});
    N();
    C("ImCadNivelAreas", "&Nível Áreas", "AbreCadNivelAreasEmpresas", {0});
    C("imCadAreas", "&Áreas", "AbreCadAreas", {0});
    C("imCadRateioAreas", "Rateio Áreas", "AbreCadRateioAreasEmpresa", {0});
    N();
    C("imPrevisaoOrcamentariaClassifFinanceira", "Previsão Orçamentária Classificação Financeira", "AbrePrevOrcClassFinanceira", {});
    C("imPrevisaoOrcamentariaCentroCusto", "Previsão Orçamentária Centro de Custo", "AbrePrevOrcCentroCusto", {});
    C("imPrevisaoOrcamentariaClassifFinanceiraXCC", "Previsão Orçamentária de Centro de Custo X Classificação Financeira", "AbrePrevOrcClassFinanceiraXCC", {});
    C("imPrevisaoOrcamentariaAreas", "Previsão Orçamentária Áreas", "AbrePrevOrcAreas", {});
    E();
    N();
    // With no routine named, the item works through Acao alone. The empty Abertura also keeps it
    // out of CaminhosMenuDosForms.
    C("imSair", "Sa&ir", "", {}).Acao = TAcaoMenu::Sair;
    M("imContasPagar", "Contas a &Pagar");
    C("imCadTitulosAPagar", "&Títulos a Pagar", "AbreCadTituloPagar", {0});
    C("imTitulosPagarSimplificado", "Títulos a &Pagar Simplificado", "AbreCadLctoTitPagarSimplificado", {0, 0});
    // Many routines serve both sides of the business and tell them apart by the first argument:
    // "P" in the rows for titles to pay, "R" in those for titles to receive. Routines about
    // suppliers or customers take "F" or "C" in the same way, so a row copied from one menu to the
    // other needs its letter changed.
    C("imManutencaoTitulosPagar", "&Manutenção de Títulos", "AbreManParcPagarReceber", {S("P"), 0});
    N();
    C("imCadOrdemPagamento", "Ordem de Pagamento", "AbreCadOrdemPagamento", {0, 0, 0, 0});
    // Hidden but kept: the rights tables still name it.
    C("imGeraOrdemPagamento", "Gera Ordem de Pagamento", "AbreSelTitulosOrdemPagto", {}).Oculto = true;
    N();
    C("imAprovacaoTitulosPagar", "&Aprovação de Títulos", "AbreAprovacaoTitulos", {S("P")});
    C("imCancelamentoTitulosPagar", "Ca&ncelamento de Títulos", "AbreCancelaTitulos", {S("P")});
    C("imNotasDeEmpenhoPagar", "Notas de Empenho", "AbreCadNotaEmpenho", {S("P"), 0});
    C("imCreditosFornecedores", "C&réditos", "AbreCadCreditosEntidades", {S("F"), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    N();
    C("imBaixaPagarSimplificada", "Baixa &Simplificada", "AbreSelTitulosBaixarPagarReceber", {S("P"), 0});
    C("imCadBaixaTitulosPagar", "&Baixa Títulos", "AbreCadBaixaTitulosPagar", {0});
    // Same routine as imBaixaPagarSimplificada; only the second argument differs, 0 there and 1
    // for the batch version. The pair under Contas a Receber follows the same pattern.
    C("imCadBaixaTitulosPagarEmLote", "Baixa Títulos em Lote", "AbreSelTitulosBaixarPagarReceber", {S("P"), 1});
    N();
    U("imDespesasFixas", "&Despesas Fixas");
    C("imCadDespesasFixas", "Cadastro de Despesas Fixas", "AbreCadDespesasFixas", {0});
    C("imGeraDespesasFixas", "&Gerar Titulos", "AbreGeracaoDespesas", {});
    C("imConfirmacaoDeValoresGerados", "Confirmação de Valores Gerados", "AbreConfValoresDespesaFixa", {});
    E();
    U("imConsultasPagar", "&Consultas");
    C("imConTitulosAPagar", "Títulos a Pagar", "AbreSelConTitulosPagarReceber", {S("P")});
    C("imConsultaBaixasPagar", "Baixas", "AbreSelConBaixaTitulos", {S("P")});
    C("imRazaoAuxiliarFornecedor", "&Razão Auxiliar Fornecedor", "AbreSelConRazaoAuxiliar", {S("P")});
    C("imExtratoFinanceiroFornecedor", "&Extrato Financeiro Fornecedor", "AbreSelConExtratoFinanceiro", {S("F")});
    E();
    U("imRelatoriosPagar", "&Relatórios");
    C("imRelTitulosAPagar", "&Titulos a Pagar", "AbreSelRelTitulosPagarReceber", {S("P")});
    C("imRelTitulosAPagarPorOcorrencias", "Titulos a Pagar por Ocorrências", "AbreSelRelTitulosPorOcorrencia", {S("P")});
    C("TtulosaPagarcomBaixas1", "Títul&os a Pagar com Baixas", "AbreSelConTitulosPagarReceberComBaixa", {S("P")});
    N();
    C("imRelBaixasPagar", "&Baixas", "AbreSelRelBaixaTitulos", {S("P")});
    C("imLctosCreditoFornecedores", "Lançamentos Crédito", "AbreSelRelLancamentosCreditos", {S("F")});
    C("imSaldoCreditosFornecedores", "Saldo Créditos", "AbreSelRelSaldoCreditosEntidades", {S("F")});
    N();
    C("imRazaoAuxliarPagar", "Razão Auxiliar", "AbreSelRelRazaoAuxiliar", {S("P")});
    N();
    C("imContasAPagarPorCentroDeCustos", "Contas a Pagar por Centro de Custos", "AbreSelConPagRecCentroCusto", {S("P")});
    C("imContasAPagarPorClassificaoFinanceira", "Contas a Pagar por Classificação Financeira", "AbreSelConPagRecClassFinan", {S("P")});
    C("imContasAPagarPorAreas", "Contas a Pagar por Áreas", "AbreSelConPagRecAreas", {S("P")});
    E();
    U("imEmissoesPagar", "&Emissões");
    C("imEmissaoCheques", "&Cheques", "AbreEmissaoCheques", {});
    C("imEmissaoCopiaCheque", "Cópia de Cheques", "AbreSelEmissaoCopiaCheque", {});
    E();
    // A top menu has no closing row of its own: the next M ends it. Submenus opened before this
    // point must already be closed by their E.
    M("imContasReceber", "Contas a &Receber");
    C("imCadTitulosAReceber", "&Títulos a Receber", "AbreCadTituloReceber", {0});
    C("imManutencaoTitulosReceber", "&Manutenção de Títulos", "AbreManParcPagarReceber", {S("R"), 0});
    N();
    U("imBoletos", "Boletos");
    C("imCadBoletos", "Boletos", "AbreCadBoletos", {0});
    C("imCadLoteBoletos", "Lote de Boletos", "AbreCadLoteBoletos", {0});
    N();
    C("imGeraBoletos", "Gera Boletos", "AbreGeraBoletos", {0});
    C("imEnvioDeCobrancas", "Envio de Boletos para Banco", "AbreGeraRemessaCNAB", {});
    C("imRetornoDeCobranca", "Retorno de Boletos do Banco", "AbreRetornoCNAB", {0, 0});
    N();
    C("imImpressaoBoletos", "Imprime Boletos", "AbreSelEmissaoBoletos", {0, 0, 0, 0, 0, 0});
    E();
    C("imAprovacaoTitulosReceber", "&Aprovação de Títulos", "AbreAprovacaoTitulos", {S("R")});
    C("imCancelamentoDeTitulosReceber", "Ca&ncelamento de Títulos", "AbreCancelaTitulos", {S("R")});
    N();
    U("imEmailCobranca", "Email de Cobrança");
    // Overdue titles pass 1 and titles still to fall due pass 0 to the same routine, so swapping
    // the two values would swap what the captions promise.
    C("tulosVencidos1", "Títulos Vencidos", "AbreSelEmailCobranca", {1});
    C("tulosaVencer1", "Títulos a Vencer", "AbreSelEmailCobranca", {0});
    E();
    C("imNotasDeEmpenhoReceber", "Notas de Empenho", "AbreCadNotaEmpenho", {S("R"), 0});
    C("imCreditosClientes", "C&réditos", "AbreCadCreditosEntidades", {S("C"), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    C("imCadReembolsos", "Reembolsos", "AbreCadReembolsos", {0});
    C("imApuracaoReembolsos", "Apuração de Reembolsos", "AbreCadApuracaoReembolsos", {0});
    N();
    C("imBaixaReceberSimplificada", "Baixa &Simplificada", "AbreSelTitulosBaixarPagarReceber", {S("R"), 0});
    C("imCadBaixaTituloReceber", "&Baixa Titulos", "AbreCadBaixaTitulosReceber", {0});
    C("imCadBaixaTitulosReceberEmLote", "Baixa Títulos em Lote", "AbreSelTitulosBaixarPagarReceber", {S("R"), 1});
    C("imBaixaTitulosPorCliente", "Baixa Títulos por Cliente", "AbreSelBaixaTitulosPorCliente", {});
    C("imDescontoDeDuplicatas", "&Desconto de Duplicatas", "AbreCadDescontoDuplicatas", {0});
    N();
    U("imConsultasReceber", "&Consultas");
    C("imConTitulosAReceber", "Títulos a Receber", "AbreSelConTitulosPagarReceber", {S("R")});
    C("imConsultaBaixasReceber", "Baixas", "AbreSelConBaixaTitulos", {S("R")});
    C("imRazaoAuxiliarCliente", "&Razão Auxiliar Cliente", "AbreSelConRazaoAuxiliar", {S("R")});
    C("imExtratoFinanceiroCliente", "&Extrato Financeiro Clientes", "AbreSelConExtratoFinanceiro", {S("C")});
    C("CrditosClientes1", "&Créditos Clientes", "AbreSelConCreditos", {S("C")});
    E();
    U("imRelatoriosReceber", "&Relatórios");
    C("imRelTituloAReceber", "&Titulos a Receber", "AbreSelRelTitulosPagarReceber", {S("R")});
    C("imRelTituloAReceberPorOcorrencias", "Titulos a Receber Por Ocorrências", "AbreSelRelTitulosPorOcorrencia", {S("R")});
    C("TtulosaRecebercomBaixa1", "Títul&os a Receber com Baixa", "AbreSelConTitulosPagarReceberComBaixa", {S("R")});
    C("imTitulosporVendedor", "Títulos por Vendedor", "AbreSelRelTitulosPorVendedor", {});
    N();
    C("imRelLoteBoletos", "Lote de Boletos", "AbreSelRelLoteBoletos", {0});
    C("imRelatorioBoletos", "Boletos", "AbreSelRelBoletos", {});
    N();
    C("imRelBaixasReceber", "&Baixas", "AbreSelRelBaixaTitulos", {S("R")});
    C("imRelBaixasVendedor", "Baixas por Vendedor", "AbreSelRelBaixaPorVendedor", {});
    C("imRelDuplicatasDescontadas", "Duplicatas Descontadas", "AbreSelConDuplicatasDescontadas", {});
    C("imLctosCreditosClientes", "Lançamentos de Créditos", "AbreSelRelLancamentosCreditos", {S("C")});
    C("imSaldoCreditosClientes", "Saldo Créditos", "AbreSelRelSaldoCreditosEntidades", {S("C")});
    N();
    C("imRazaoAuxiliarClientes", "Razão Auxiliar", "AbreSelRelRazaoAuxiliar", {S("R")});
    C("imRelReembolsos", "Reembolsos", "AbreSelRelReembolsos", {});
    C("imRelApuracaoReembolsos", "Apuração de Reembolsos", "AbreSelRelApuracaoReembolsos", {});
    C("imContasAReceberPorCentroDeCustos", "Contas a Receber por Centro de Custo", "AbreSelConPagRecCentroCusto", {S("R")});
    C("imContasAReceberPorClassificaoFinanceira", "Contas a Receber por Classificação Financeira", "AbreSelConPagRecClassFinan", {S("R")});
    C("imContasAReceberPorAreas", "Contas a Receber por Áreas", "AbreSelConPagRecAreas", {S("R")});
    E();
    U("imEmissoesReceber", "&Emissões");
    C("imEmissaoDuplicatas", "Boletos/&Duplicatas", "AbreSelRelatorioDuplicatas", {0, 0});
    C("imEtiquetasEntidades", "&Etiquetas de Clientes/Fornecedores", "AbreSelImpressaoEtiquetasEntidades", {});
    E();
    M("imControles", "&Controles");
    U("imMovimentacaoBancaria", "&Movimentação Bancária");
    C("imLctoMvtoBancario", "&Lançamento", "AbreCadLancamentoContaCorrente", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    C("imTransferenciaBancaria", "&Transferência", "AbreCadTransferenciaContaCorrente", {0, 0, 0, 0, 0, 0, 0, 0, 0});
    N();
    C("imConciliacaoExtratoBancario", "Conciliação do Extrato Bancário", "AbreConciliacaoExtratoBancario", {});
    C("imConciliacaoLctosVinculados", "Conciliação de Lançamentos Vinculados", "AbreCadConciliacaoBancaria", {});
    C("imAjusteSaldoContaCorrente", "Ajuste de Saldo da Conta", "AbreAjustaSaldoContaCorrente", {});
    C("imRecalculodeSaldoContaCorrente", "&Recálculo de Saldo da Conta Corrente", "AbreRecalculoSaldoContaCorrente", {});
    N();
    C("ImpressodeExtrato1", "Impressão de Extrato", "AbreSelRelExtratoConta", {});
    C("imExtratoContaCorrente", "Consulta de E&xtrato ", "AbreSelConExtratoConta", {});
    C("imSaldoBancos", "&Saldo Bancos", "AbreSelConSaldoBancos", {});
    N();
    C("imEmissaoChequeAvulso", "&Emissão de Cheque Avulso", "AbreEmissaoChequeAvulso", {});
    E();
    C("imControleDeChequesEmitidos", "Controle de Cheques &Emitidos", "AbreCadCheques", {0});
    U("imControleChequesRecebidos", "Controle de Cheques &Recebidos");
    C("imLctoControleCheques", "Lançamento &Cheques", "AbreCadControleCheque", {0});
    C("imOperacoesComCheques", "&Operações com Cheques", "AbreOperacoesCheques", {});
    C("imConsultaControleCheques", "Consulta de Ch&eques", "AbreSelConControleCheques", {});
    C("imRelatorioControleCheques", "Relatório de Cheques", "AbreSelRelControleCheques", {});
    E();
    U("imControleCartoes", "Controle de &Cartões");
    C("imLctoControleCartao", "&Lançamento Cartão", "AbreCadControleCartaoCredito", {0});
    C("imRecebimentosAdministradora", "&Recebimentos Administradora", "AbreBaixaControleCartao", {});
    // The first argument separates the two uses of this routine: 0 for reversing received batches,
    // 1 in the next row for only consulting them.
    C("imEstornoLotesRecebidos", "&Estorno Lotes Recebidos", "AbreConEstornoBaixaControleCartao", {0, 0});
    C("imConsultaLotesRecebidos", "&Consulta Lotes Recebidos", "AbreConEstornoBaixaControleCartao", {1, 0});
    N();
    C("imConsultaControleCartao", "Consulta Controle Cartões", "AbreSelConControleCartao", {});
    C("imRelatorioControleCartao", "Rela&tório Controle Cartões", "AbreSelRelControleCartao", {});
    E();
    U("imApropriacoes", "&Apropriações");
    C("imCadApropriacaoClassFinanceira", "Apropriação Class.&Financeira", "AbreCadApropClassFinanceira", {});
    C("imCadApropriacaoCentroCusto", "Apropriação &Centro de Custo", "AbreCadApropCentroCusto", {});
    C("imCadApropriacaoAreas", "Apropriação Á&reas", "AbreCadApropAreas", {});
    N();
    // One routine serves three rows, and its argument picks the kind of allocation that is
    // lacking: 0 financial classification, 1 cost centre, 2 areas.
    C("imLctoSemApropClassFinan", "Lançamentos sem Apropriação por Classif.Finananceira", "AbreSelConLctosSemApropriacao", {0});
    C("imLctoSemApropCentroCusto", "Lançamentos sem Apropriação por Centro de Custo", "AbreSelConLctosSemApropriacao", {1});
    C("imLctoSemApropAreas", "Lançamentos sem Apropriação por Áreas", "AbreSelConLctosSemApropriacao", {2});
    E();
    M("imConsultasRelatorios", "Consultas/Relatórios");
    C("imFluxoDeCaixa", "&Fluxo Caixa", "AbreSelConFluxoCaixa", {});
    C("imContasPagarReceber", "Contas a Pagar / Receber", "AbreSelRelContasPagarReceber", {});
    C("imRelPrazoMedioVencimento", "Prazo Médio de Vencimentos", "AbreSelRelPrazoMedioVencimento", {});
    N();
    C("imClassificacaoFinanceiraXCentrodeCusto", "Classificação Financeira X Centro de Custo", "AbreSelRelClassFinanceiraXCentroCusto", {});
    C("imClassificacaoFinanceiraXAreas", "Classificação Financeira X Áreas", "AbreSelRelClassFinanceiraXAreas", {});
    N();
    C("imConsultaClassificacaoFinanceira", "Consulta Classificação Financeira", "AbreSelConClassFinanceira", {});
    C("imSaldoClassificacaoFinanceira", "Apropriação de Classificação Financeira", "AbreSelConSaldoClassFinanceira", {});
    C("imRelAnaliseOrcClassFinanceira", "Relatório Análise Orçamentária Classificação Financeira", "AbreSelConAnaliseOrcClassFinanceira", {});
    C("imGraficoAnaliseOrcClassFinanceira", "Gráfico Análise Orçamentária Classificação Financeira", "AbreSelGraficoAnaliseOrcClassFinanceira", {});
    N();
    C("imConsultaCentroCusto", "Consulta Centro Custo", "AbreSelConCentroCusto", {});
    C("imSaldoCentroDeCusto", "Apropriação de Centro de Custo", "AbreSelConSaldoCentroCusto", {});
    C("imRelAnaliseOrcCentroCusto", "Relatório Análise Orçamentária Centro de Custo", "AbreSelConAnaliseOrcCentroCusto", {});
    C("imGraficoAnaliseOrcCentroCusto", "Gráfico Análise Orçamentária Centro de Custo", "AbreSelGraficoAnaliseOrcCentroCusto", {});
    N();
    C("imConsultaAreas", "Consulta Áreas", "AbreSelConAreas", {});
    C("imSaldoAreas", "Apropriação de Áreas", "AbreSelConSaldoAreasEmpresa", {});
    C("imRelAnaliseOrcAreas", "Relatório Análise Orçamentária Áreas", "AbreSelConAnaliseOrcAreas", {});
    C("imGraficoAnaliseOrcAreas", "Gráfico Análise Orçamentária Áreas", "AbreSelGraficoAnaliseOrcAreas", {});
    M("imGerencias", "&Gerencias");
    C("imConfiguracaoSistema", "Configuração do &Sistema", "AbreCadConfigLumetra", {}).Acao = TAcaoMenu::ConfiguracaoSistema;
    N();
    C("imConfiguradorRelatorios", "C&onfigurador de &Relatórios", "AbreLibCadConfigRelatorios", {0});
    C("imCadConfigOrdemPagamento", "Configuração da Ordem de Pagamento", "AbreCadConfigFormularios", {13, 0});
    C("imCadConfigOrdemPagamentoGrafica", "Configuração da Ordem de Pagamento - Gráfica", "AbreCadConfigFormulariosGrafica", {13, 0});
    U("imConfiguradorEtiquetas", "Configurador de Etiquetas");
    C("imConfiguradorEtiquetasTexto", "Padrão Texto", "AbreLibCadConfigEtiquetas", {0});
    C("ConfiguradordeEtiquetasGrfica1", "Padrão Gráfica", "AbreLibCadConfigEtiquetasGrafica", {0});
    C("imConfiguradorDeEtiquetaCodBarras", "Impressora de Código de Barras", "AbreLibCadConfigEtiquetaCodBarras", {0});
    E();
    C("imConfiguradorCheques", "Configurador de  &Cheques", "AbreCadModeloCheque", {0});
    U("imConfiguradorArquivosCNAB", "Configurador Arquivos CNAB");
    C("imConfiguradorRemesaCNAB", "Remesa", "AbreCadConfigArqRemessaCNAB", {0});
    C("imConfiguradorRetornoCNAB", "Retorno", "AbreCadConfigArqRetornoCNAB", {0});
    E();
    C("imConfiguradorDeDocumentos", "Configurador de Documentos", "AbreLibCadConfigDocumentos", {0});
    N();
    C("imTabelaFeriados", "Tabela &Feriados", "AbreLibCadFeriados", {});
    C("imParametrizacaoCodigosCadastros", "&Parametrização Códigos dos Cadastros", "AbreCadParametrosCodigosCadastros", {});
    C("imCadLookups", "Lookups - Tipos Cadastro", "AbreCadLookups", {});
    N();
    U("imImportacoes", "Importações");
    C("imImportacaoEntidades", "Entidades", "AbreImportaEntidades", {});
    C("imImportacaoTitulos", "Títulos a Pagar/Receber", "AbreImportaTitulosPagarReceber", {});
    E();
    U("imIntegracaoBancos", "Integração com Bancos");
    C("imEnvioDePagamentos", "Envio de Pagamentos", "AbreGeraRemessaPagtosCNAB", {});
    E();
    U("imIntegracaoContabil", "Integração Contábil");
    C("imImportaPlanoContas", "Importa Plano de Contas", "AbreImportacaoContabilFolli", {});
    C("imConfigContasSinteticas", "Configurações - Contas Sintéticas", "AbreCadContasIntegracaoContabil", {});
    C("imConfigLancamentosContabeis", "Configuração Lançamentos Contábeis", "AbreCadConfigLancamentoContabil", {0});
    C("imExportaLancamentos", "Exporta Lançamentos", "AbreExportacaoContabil", {});
    C("imAnaliseDeContasContabeis", "Análise de Contas Contábeis", "AbreAnaliseContasContabeis", {});
    C("imRelatorioContasContabeis", "Relatório de Contas Contábeis", "AbreSelRelContasContabeis", {});
    E();
    N();
    C("imSobre", "Sobre", NomeMostraSobre, {});
    N();
    // Names the same routine, argument and action as the button SBTrocaUsuario in MontaBotoes;
    // change both together so that menu and toolbar keep behaving alike.
    C("imLogOut", "LogOut", NomeAbreLoginSistema, {false}).Acao = TAcaoMenu::TrocaUsuario;
    // clang-format on
    return std::move(b.Itens);
}

// Lists the buttons in toolbar order, then adjusts two of them by position. A button inserted
// before those two, or a change of order, means that the indexes below the list must change as
// well.
std::vector<TDefBotaoAtalho> MontaBotoes() {
    auto S = [](const char* t) { return QString::fromUtf8(t); };
    // Leaves Acao at Abertura and DependeEmpresa at true, which suits the buttons that open
    // company data; the exceptions are set after the list.
    auto B = [&](const char* nome, const char* hint, const char* abertura, QVariantList args) {
        return TDefBotaoAtalho{S(nome), S(hint), S(abertura), std::move(args)};
    };
    // clang-format off
    std::vector<TDefBotaoAtalho> v{
        B("SBFornecedores", "Fornecedores", "AbreCadFornecedores", {0}),
        B("SBTitulosPagar", "Contas a Pagar", "AbreCadTituloPagar", {0}),
        B("SBBaixaTitulosPagar", "Baixa Titulos a Pagar", "AbreSelTitulosBaixarPagarReceber", {S("P"), 0}),
        B("SBClientes", "Clientes", "AbreCadClientes", {0}),
        B("SBTitulosReceber", "Contas a Receber", "AbreCadTituloReceber", {0}),
        B("SBBaixaTitulosReceber", "Baixa Titulos a Receber", "AbreSelTitulosBaixarPagarReceber", {S("R"), 0}),
        B("SBControleCheques", "Controle Cheques", "AbreCadControleCheque", {0}),
        B("SBControleCartoes", "Controle Cartões", "AbreCadControleCartaoCredito", {0}),
        B("SBMovimentoConta", "Movimentação Bancária", "AbreCadLancamentoContaCorrente", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
        B("SBConciliacaoExtrato", "Conciliação do Extrato", "AbreConciliacaoExtratoBancario", {}),
        B("SBSaldoBancario", "Saldo Bancário", "AbreSelConSaldoBancos", {}),
        B("SBExibeAlertas", "Atualiza Alertas", "", {}),
        B("SBTrocaUsuario", "Troca Usuário", NomeAbreLoginSistema, {false}),
    };
    // clang-format on
    v[11].Acao = TAcaoMenu::AtualizaAlertas;
    // Index 11 is SBExibeAlertas, the twelfth entry counting from 0, and index 12 is
    // SBTrocaUsuario. Both must stay usable while no company is selected.
    v[11].DependeEmpresa = false;
    v[12].Acao = TAcaoMenu::TrocaUsuario;
    v[12].DependeEmpresa = false;
    return v;
}

} // namespace

// The static local is built once, on the first call, and C++ makes that initialization
// thread-safe. The table is not changed afterwards, so references to its rows stay valid until the
// program ends.
const std::vector<TDefItemMenu>& DefinicaoMenuPrincipal() {
    static const std::vector<TDefItemMenu> itens = MontaMenu();
    return itens;
}

// Built once on first use, in the same way as the menu table.
const std::vector<TDefBotaoAtalho>& DefinicaoBotoesAtalho() {
    static const std::vector<TDefBotaoAtalho> botoes = MontaBotoes();
    return botoes;
}

namespace {
// Works on its own copy of the caption, so the table keeps its accelerator marks. "Sa&ir" becomes
// "Sair", and "A && &B" becomes "A & B".
QString SemAtalho(QString Caption) {
    // "&&" stands for an ampersand shown as such
    Caption.replace(u"&&"_s, QChar(0x1));
    // Doubled marks are already parked as character 1 at this point, so only the accelerator marks
    // go. Without that step "&&" would vanish too.
    Caption.remove(u'&');
    Caption.replace(QChar(0x1), u'&');
    // Trims the ends only: "Consulta de E&xtrato " loses its last space, while double spaces
    // inside a caption stay.
    return Caption.trimmed();
}

// Calls Visita(item, path) for every command row of the menu, its path built from the menus and
// submenus it is under.
template <class F> void PercorreMenu(F&& Visita) {
    QStringList pilha;
    for (const TDefItemMenu& d : DefinicaoMenuPrincipal()) {
        switch (d.Tipo) {
            case TTipoItemMenu::Menu:
                // Replaces the whole stack, so nothing of the previous top menu can leak into this
                // one.
                pilha = {SemAtalho(d.Caption)};
                break;
            case TTipoItemMenu::Submenu:
                pilha << SemAtalho(d.Caption);
                break;
            case TTipoItemMenu::FimSubmenu:
                // The top menu's caption stays on the stack even if there is one closing row too
                // many.
                if (pilha.size() > 1) pilha.removeLast();
                break;
            case TTipoItemMenu::Separador:
                break;
            case TTipoItemMenu::Comando:
                // The command's own caption is added to a copy, so the stack is unchanged for the
                // next row.
                Visita(d, (QStringList(pilha) << SemAtalho(d.Caption)).join(u" > "_s));
                break;
        }
    }
}
} // namespace

// Only command rows are searched, so the name of a top menu, submenu or separator gives an empty
// result, just as an unknown name does. A hidden command does get its path.
QString CaminhoItemMenu(const QString& NomeItem) {
    QString r;
    PercorreMenu([&](const TDefItemMenu& d, const QString& Caminho) {
        // Case is ignored, so "imCadNivelAreas" finds the row written "ImCadNivelAreas". The first
        // match wins: a path is never empty, so a filled r makes the remaining rows pass by.
        if (r.isEmpty() && d.Nome.compare(NomeItem, Qt::CaseInsensitive) == 0) r = Caminho;
    });
    return r;
}

// Turns the table round, from items that need forms to forms with their items. Forms appear in the
// order in which the menu first reaches them, and so do the paths of each form.
QList<TCaminhosForm> CaminhosMenuDosForms() {
    QList<TCaminhosForm> r;
    PercorreMenu([&](const TDefItemMenu& d, const QString& Caminho) {
        // This return only skips the current row; the walk goes on with the next one.
        if (d.Oculto || d.Abertura.isEmpty()) return;
        // The arguments are passed along with the routine name, so the answer may differ between
        // rows that share a routine. An empty answer means there is no form to list for this row.
        const QString form = FormDoComando(d.Abertura, d.Argumentos);
        if (form.isEmpty()) return;
        // A linear search in the result list keeps the menu order, which a hash would lose; with a
        // table of this size the cost is small.
        auto it = std::find_if(r.begin(), r.end(), [&](const TCaminhosForm& c) { return c.Form == form; });
        if (it == r.end()) {
            r.append({form, {}});
            // Appending may move the list's storage and invalidates the old iterator, so it is
            // taken again from the new end.
            it = std::prev(r.end());
        }
        // Two rows with the same captions all the way down would give the same text, which is
        // listed once per form.
        if (!it->Caminhos.contains(Caminho)) it->Caminhos << Caminho;
    });
    return r;
}
