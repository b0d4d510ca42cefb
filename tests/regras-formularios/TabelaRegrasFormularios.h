#pragma once
// The refusals the forms make when they validate or save, each with the place where the server or
// the database keeps the same rule and the forged request that tries it (test_RegrasFormularios
// Forjadas.cpp, by the row's key). A refusal that guards no stored data (a notice about an empty
// list, a query's filter, a print refused) names what it is instead and is forged by nothing.
//
// The guard (test_GuardaRegrasFormularios.cpp) reads the messages out of the sources listed in
// kFontesRegras and compares them with this table both ways: a message a form adds without a row
// here, or a row whose message no form has any more, fails it.
#include <QString>

namespace regrasformularios {

struct TRegraFormulario {
    const char* fonte;        // the form's source, from the tree's root
    const char16_t* mensagem; // as the form shows it (a %1 where it fills in a name)
    const char* guarda;       // where the server or the database keeps it; "-" with the reason when none
    const char* forja;        // key of the forged request; nullptr: nothing to forge (no stored data)
};

// The sources the guard reads, and whether a text a function of it returns is a message (the rule
// units return their messages to the form that shows them).
struct TFonteRegras {
    const char* fonte;
    bool retornaMensagens;
};

inline constexpr TFonteRegras kFontesRegras[] = {
    {"banking/FCadBoletos.cpp", false},
    {"payables/FManParcPagarReceber.cpp", false},
    {"banking/FCadControleCheque.cpp", false},
    {"banking/FCadHistoricoCheque.cpp", false},
    {"banking/RegrasOcorrenciaCheque.cpp", true},
    {"banking/FOperacoesCheques.cpp", false},
    {"masterdata/FCadModeloCheque.cpp", false},
    {"framework/LibRegrasBancarias.cpp", true},
    {"masterdata/LibCadRateio.cpp", false},
    {"masterdata/RegrasRateio.h", false},
};

inline constexpr TRegraFormulario kRegrasFormularios[] = {
    // Boleto register
    {"banking/FCadBoletos.cpp", u"Não existem parcelas informadas",
     "db/sql/263_boleto_parcelas_datas.sql P_CV_CONFEREBOLETOPARCELAS (with the packet)", "boleto-sem-parcelas"},
    {"banking/FCadBoletos.cpp", u"Data de Vencimento não pode ser menor que a data de emissão.",
     "db/sql/263_boleto_parcelas_datas.sql TG_BOLETOS_DATAS", "boleto-vencimento"},
    {"banking/FCadBoletos.cpp", u"Data de limite de desconto não pode ser menor que a data de emissão.",
     "db/sql/263_boleto_parcelas_datas.sql TG_BOLETOS_DATAS", "boleto-limite-emissao"},
    {"banking/FCadBoletos.cpp", u"Data de %1 não pode ser menor que a data de vencimento.",
     "db/sql/263_boleto_parcelas_datas.sql TG_BOLETOS_DATAS", "boleto-datas-vencimento"},
    {"banking/FCadBoletos.cpp", u"O Valor do Desconto deve ser menor que o Valor Líquido do Boleto.",
     "db/sql/263_boleto_parcelas_datas.sql TG_BOLETOS_DATAS", "boleto-desconto"},
    {"banking/FCadBoletos.cpp", u"O Valor do Abatimento deve ser menor que o Valor do Boleto.",
     "db/sql/154_periodo_concluido_correcoes.sql TG_SINAL_BOLETOS_ABATIMENTO (its own message)",
     "boleto-abatimento"},
    {"banking/FCadBoletos.cpp", u"Desconto não pode ser maior que 100%",
     "db/sql/174_sinais_em_linha.sql TG_SINAL_BOLETOS (P_CV_PERCENTUALLIMITADO)", "boleto-percentuais"},
    {"banking/FCadBoletos.cpp", u"Multa não pode ser maior que 100%",
     "db/sql/174_sinais_em_linha.sql TG_SINAL_BOLETOS (P_CV_PERCENTUALLIMITADO)", "boleto-percentuais"},
    {"banking/FCadBoletos.cpp", u"Mora não pode ser maior que 100%",
     "db/sql/174_sinais_em_linha.sql TG_SINAL_BOLETOS (P_CV_PERCENTUALLIMITADO)", "boleto-percentuais"},
    {"banking/FCadBoletos.cpp", u"Boleto não pode ser alterado pois seu Status é ",
     "server/urDmBoletos.cpp ConfereBoletoLiquidado (dspCadBoletos ValidaLinha)", "boleto-liquidado"},
    {"banking/FCadBoletos.cpp", u"Boleto não pode ser excluido pois seu Status é ",
     "server/urDmBoletos.cpp ConfereBoletoLiquidado (dspCadBoletos ValidaLinha)", "boleto-liquidado"},
    {"banking/FCadBoletos.cpp", u"Histórico não pode ser alterado.",
     "server/urDmBoletos.cpp ConfereHistoricoManual", "boleto-historico"},
    {"banking/FCadBoletos.cpp", u"Histórico não pode ser excluido.",
     "server/urDmBoletos.cpp ConfereHistoricoManual", "boleto-historico"},
    {"banking/FCadBoletos.cpp", u"Boleto já cadastrado.",
     "db/sql/112_boletos_cobranca.sql TG_BOLETOS_NOSSONUMERO and UQ_BOLETOS_NOSSONUMERO (its own message)",
     "boleto-nosso-numero"},
    {"banking/FCadBoletos.cpp", u"Informe o Código da Carteira novamente.",
     "- a notice while the account is changed: nothing is stored", nullptr},
    {"banking/FCadBoletos.cpp", u"Boleto ",
     "- print refused for a cancelled or settled boleto: nothing is stored", nullptr},
    // Instalment maintenance
    {"payables/FManParcPagarReceber.cpp", u"O Valor do Desconto deve ser menor que o Valor da Parcela.",
     "db/sql/107_ciclo_parcelas.sql P_CV_MANUTENCAOPARCELA; db/sql/264_parcela_abatimento_limites.sql "
     "TG_PARCELA_LIMITES (every writer)",
     "parcela-abatimento"},
    {"payables/FManParcPagarReceber.cpp", u"A Data não pode ser menor que Data de Emissão do Título",
     "db/sql/281_parcela_datas_titulo.sql TG_PARCELA_DATAS_TITULO (what the maintenance and the título "
     "registers write, checked when a date changes)",
     "parcela-datas"},
    // Received-cheque register and its history
    {"banking/FCadControleCheque.cpp", u"Código já existe",
     "db/sql/095_movimentos_bancarios.sql UQ_CONTROLECHEQUE_EMPRES_39BC67 (company, entry number)",
     "cheque-lancamento"},
    {"banking/FCadControleCheque.cpp", u"Cheque já cadastrado.",
     "- not kept: no key on bank, branch, account and number (left for a later change: older databases "
     "hold repeated cheques)",
     nullptr},
    {"banking/FCadControleCheque.cpp", u"Data para depósito, não pode ser inferior a data de Emissão",
     "db/sql/265_cheques_modelo_ocorrencias.sql TG_CONTROLECHEQUE_DATAS", "cheque-data-deposito"},
    {"banking/FCadControleCheque.cpp", u"Data menor que Data de Emissão",
     "db/sql/265_cheques_modelo_ocorrencias.sql TG_HISTORICOCHEQUE_REQUISITO", "cheque-ocorrencia-emissao"},
    {"banking/FCadHistoricoCheque.cpp", u"Data menor que Data de Emissão",
     "db/sql/265_cheques_modelo_ocorrencias.sql TG_HISTORICOCHEQUE_REQUISITO", "cheque-ocorrencia-emissao"},
    {"banking/FCadControleCheque.cpp", u"Data maior que a próxima ocorrência",
     "- not kept as such: the order that moves money (credits and returns) is db/sql/198_cheques_recebidos_"
     "origem_deposito.sql P_CV_CONFEREDEPOSITOSCHEQUE",
     nullptr},
    {"banking/RegrasOcorrenciaCheque.cpp", u"Existem ocorrências de:",
     "db/sql/184_ocorrencias_cheque_unicas.sql HISTORICOCHEQUE_UNICA and IX_HISTORICOCHEQUE_UNICA",
     "cheque-ocorrencia-unica"},
    {"banking/RegrasOcorrenciaCheque.cpp", u"Falta alguma das ocorrencias:",
     "db/sql/265_cheques_modelo_ocorrencias.sql TG_HISTORICOCHEQUE_REQUISITO", "cheque-requisito"},
    {"banking/RegrasOcorrenciaCheque.cpp", u"Existem ocorrências anteriores de:",
     "db/sql/198_cheques_recebidos_origem_deposito.sql P_CV_CONFEREDEPOSITOSCHEQUE (credits and returns only)",
     "cheque-credito-duplo"},
    {"banking/RegrasOcorrenciaCheque.cpp", u"Existem ocorrências posteriores de:",
     "db/sql/198_cheques_recebidos_origem_deposito.sql P_CV_CONFEREDEPOSITOSCHEQUE (credits and returns only)",
     "cheque-credito-duplo"},
    {"banking/RegrasOcorrenciaCheque.cpp", u"Ocorrência já registrada",
     "db/sql/184_ocorrencias_cheque_unicas.sql HISTORICOCHEQUE_UNICA (the statuses that happen once)",
     "cheque-ocorrencia-unica"},
    {"banking/RegrasOcorrenciaCheque.cpp", u"Falta ocorrência: ",
     "- not kept as such: the prerequisites are (TG_HISTORICOCHEQUE_REQUISITO); the step after a deposit "
     "is left to the register",
     nullptr},
    {"banking/RegrasOcorrenciaCheque.cpp", u"Já Definido: ",
     "- not kept as such: a second credit is refused by P_CV_CONFEREDEPOSITOSCHEQUE", nullptr},
    {"banking/RegrasOcorrenciaCheque.cpp", u"Ocorrência não pode ser eliminada.",
     "db/sql/280_ocorrencia_entrada_cheque.sql TG_HISTORICOCHEQUE_ENTRADA, CV_CONFEREENTRADACHEQUECOMMIT "
     "(at commit: the entry row goes only with its cheque)",
     "cheque-entrada"},
    // Operations on received cheques
    {"banking/FOperacoesCheques.cpp", u"Período Inicial maior que Período Final",
     "- the list's filter: nothing is stored", nullptr},
    {"banking/FOperacoesCheques.cpp", u"Ocorrencia não pode ser inferior a Período Final",
     "- the list's filter: nothing is stored (the occurrence's order is the prerequisites')", nullptr},
    {"banking/FOperacoesCheques.cpp", u"Não existem cheques nestas condições.",
     "- a notice about an empty list: nothing is stored", nullptr},
    // Cheque models
    {"framework/LibRegrasBancarias.cpp", u"Linha maior que o tamanho do cheque.",
     "db/sql/265_cheques_modelo_ocorrencias.sql TG_CONFIGURACAOCHEQUE_ORDEM", "modelo-cheque"},
    {"framework/LibRegrasBancarias.cpp", u"Extenso1 deve ser abaixo do valor do cheque.",
     "db/sql/265_cheques_modelo_ocorrencias.sql TG_CONFIGURACAOCHEQUE_ORDEM", "modelo-cheque"},
    {"framework/LibRegrasBancarias.cpp", u"Extenso2 deve ser abaixo do Extenso1 do cheque.",
     "db/sql/265_cheques_modelo_ocorrencias.sql TG_CONFIGURACAOCHEQUE_ORDEM", "modelo-cheque"},
    {"framework/LibRegrasBancarias.cpp", u"Favorecido deve ser abaixo do Extenso2 do cheque.",
     "db/sql/265_cheques_modelo_ocorrencias.sql TG_CONFIGURACAOCHEQUE_ORDEM", "modelo-cheque"},
    {"framework/LibRegrasBancarias.cpp", u"Local/Data deve ser abaixo do Favorecido do cheque.",
     "db/sql/265_cheques_modelo_ocorrencias.sql TG_CONFIGURACAOCHEQUE_ORDEM", "modelo-cheque"},
    {"framework/LibRegrasBancarias.cpp", u"Local deve ser antes do dia do cheque.",
     "db/sql/265_cheques_modelo_ocorrencias.sql TG_CONFIGURACAOCHEQUE_ORDEM", "modelo-cheque"},
    {"framework/LibRegrasBancarias.cpp", u"Dia deve ser antes do mês do cheque.",
     "db/sql/265_cheques_modelo_ocorrencias.sql TG_CONFIGURACAOCHEQUE_ORDEM", "modelo-cheque"},
    {"framework/LibRegrasBancarias.cpp", u"Mês deve ser antes do ano do cheque.",
     "db/sql/265_cheques_modelo_ocorrencias.sql TG_CONFIGURACAOCHEQUE_ORDEM", "modelo-cheque"},
    {"framework/LibRegrasBancarias.cpp", u"Bom Para deve ser após Local/Data do cheque.",
     "db/sql/265_cheques_modelo_ocorrencias.sql TG_CONFIGURACAOCHEQUE_ORDEM", "modelo-cheque"},
    // Apportionment tables
    {"masterdata/LibCadRateio.cpp", u"O Total do Rateio utrapassou 100%",
     "db/sql/222_rateios_ate_cem.sql CV_CONFERERATEIOSCOMMIT (at commit)", "rateio-total"},
    {"masterdata/LibCadRateio.cpp", u"O desmembramento do Rateio já atingiu 100 %",
     "- no new line is started on a complete table: a stored line above the total is refused by "
     "CV_CONFERERATEIOSCOMMIT",
     nullptr},
    {"masterdata/RegrasRateio.h", u"O percentual de cada linha do rateio deve estar entre 0 e 100%.",
     "db/sql/266_rateios_linhas_ate_cem.sql PERCRATEIOAREAS_FAIXA, PERCRATEIOCC_FAIXA", "rateio-linha"},
};

} // namespace regrasformularios
