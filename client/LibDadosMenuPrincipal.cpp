#include "client/LibDadosMenuPrincipal.h"

#include "platform/dataset/ClientDataSet.h"

TConfigFinanMenu TConfigFinanMenu::DeCampos(const std::function<QString(const QString&)>& ValorCampo) {
    auto sim = [&](const char* campo) {
        return ValorCampo && ValorCampo(QString::fromLatin1(campo)) == QLatin1String("S");
    };
    TConfigFinanMenu c;
    c.UtilizaClassFinanceira = sim("UtilizaClassFinanceira");
    c.UtilizaRateioCentroCusto = sim("UtilizaRateioCentroCusto");
    c.UsaPrevisaoClassFinanceiraXCC = sim("UsaPrevisaoClassFinanceiraXCC");
    c.UtilizaRateioAreas = sim("UtilizaRateioAreas");
    c.AprovacaoTitulosPagar = sim("AprovacaoTitulosPagar");
    c.AprovacaoTitulosReceber = sim("AprovacaoTitulosReceber");
    c.UsaReembolsosClientes = sim("UsaReembolsosClientes");
    c.IntegraComContabilidade = sim("IntegraComContabilidade");
    c.UsaNotaEmpenho = sim("UsaNotaEmpenho");
    return c;
}

std::vector<std::pair<QString, bool>> HabilitacaoPorConfiguracao(const TConfigFinanMenu& c) {
    std::vector<std::pair<QString, bool>> r;
    auto itens = [&](bool habilita, std::initializer_list<const char*> nomes) {
        for (const char* n : nomes)
            r.emplace_back(QString::fromLatin1(n), habilita);
    };
    itens(c.UtilizaClassFinanceira,
          {"imCadClassificacaooFinanceira", "imPrevisaoOrcamentariaClassifFinanceira",
           "imSaldoClassificacaoFinanceira", "imContasAPagarPorClassificaoFinanceira",
           "imContasAReceberPorClassificaoFinanceira", "imRelAnaliseOrcClassFinanceira",
           "imGraficoAnaliseOrcClassFinanceira", "imLctoSemApropClassFinan",
           "imCadApropriacaoClassFinanceira"});
    itens(c.UtilizaRateioCentroCusto,
          {"imCadCentroCusto", "imPrevisaoOrcamentariaCentroCusto", "imCadRateioCentroCusto",
           "imSaldoCentroDeCusto", "imConsultaCentroCusto", "imContasAPagarPorCentroDeCustos",
           "imContasAReceberPorCentroDeCustos", "imRelAnaliseOrcCentroCusto",
           "imGraficoAnaliseOrcCentroCusto", "imLctoSemApropCentroCusto", "imCadApropriacaoCentroCusto"});
    itens(c.UsaPrevisaoClassFinanceiraXCC, {"imPrevisaoOrcamentariaClassifFinanceiraXCC"});
    itens(c.UtilizaRateioAreas,
          {"ImCadNivelAreas", "imCadAreas", "imPrevisaoOrcamentariaAreas", "imCadRateioAreas", "imSaldoAreas",
           "imContasAPagarPorAreas", "imContasAReceberPorAreas", "imRelAnaliseOrcAreas",
           "imGraficoAnaliseOrcAreas", "imLctoSemApropAreas", "imCadApropriacaoAreas"});
    itens(c.UtilizaClassFinanceira && c.UtilizaRateioCentroCusto,
          {"imClassificacaoFinanceiraXCentrodeCusto"});
    itens(c.UtilizaClassFinanceira && c.UtilizaRateioAreas, {"imClassificacaoFinanceiraXAreas"});
    itens(c.AprovacaoTitulosPagar, {"imAprovacaoTitulosPagar"});
    itens(c.AprovacaoTitulosReceber, {"imAprovacaoTitulosReceber"});
    itens(c.UsaReembolsosClientes, {"imCadReembolsos", "imApuracaoReembolsos", "imRelApuracaoReembolsos"});
    itens(c.IntegraComContabilidade, {"imIntegracaoContabil"});
    itens(c.UsaNotaEmpenho, {"imNotasDeEmpenhoPagar", "imNotasDeEmpenhoReceber"});
    return r;
}

QList<TDireitoComponente> DireitosComponentesDe(TClientDataSet& Direitos) {
    QList<TDireitoComponente> r;
    if (!Direitos.Active()) return r;
    TField* nome = Direitos.FieldByName(u"NomeInternoComponente");
    TField* habilitado = Direitos.FieldByName(u"Habilitado");
    TField* visivel = Direitos.FieldByName(u"Visivel");
    const TBookmark marca = Direitos.GetBookmark();
    for (Direitos.First(); !Direitos.Eof(); Direitos.Next())
        r.push_back({nome->AsString().trimmed(), habilitado->AsString() == QLatin1String("S"),
                     visivel->AsString() == QLatin1String("S")});
    if (Direitos.BookmarkValid(marca)) Direitos.GotoBookmark(marca);
    return r;
}
