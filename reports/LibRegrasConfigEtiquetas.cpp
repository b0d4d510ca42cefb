#include "reports/LibRegrasConfigEtiquetas.h"

#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesConfiguracao.h"
#include "framework/LibFuncoesSelect.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"

#include <cmath>

using namespace Qt::StringLiterals;

int PadraoFamilia(TFamiliaEtiquetas Familia) {
    switch (Familia) {
    case TFamiliaEtiquetas::Texto:
        return PadraoTexto;
    case TFamiliaEtiquetas::Grafica:
        return PadraoGrafico;
    default:
        return PadraoEltron;
    }
}

QList<QPair<QString, QString>> PadroesNovaConfiguracao(TFamiliaEtiquetas Familia) {
    switch (Familia) {
    case TFamiliaEtiquetas::Texto:
        return {{u"FK_PADRAOETIQUETA"_s, u"1"_s},
                {u"COMPACTADO"_s, u"S"_s},
                {u"LINHASPORPAGINA"_s, u"66"_s},
                {u"LINHASPORPOLEGADA"_s, u"6"_s},
                {u"GRAFICA"_s, u"N"_s}};
    case TFamiliaEtiquetas::Grafica:
        return {{u"FK_PADRAOETIQUETA"_s, u"2"_s},
                {u"MARGEMSUPERIOR"_s, u"10"_s},
                {u"MARGEMESQUERDA"_s, u"5"_s},
                {u"PAPELCARTA"_s, u"N"_s},
                {u"GRAFICA"_s, u"S"_s}};
    default:
        return {{u"MARGEMESQUERDA"_s, u"0"_s}, {u"ALTURA"_s, u"184"_s},  {u"ESPACOENTRECARREIRAS"_s, u"24"_s},
                {u"COLUNAS"_s, u"3"_s},        {u"LARGURA"_s, u"272"_s}, {u"TEMPERATURA"_s, u"7"_s},
                {u"GRAFICA"_s, u"N"_s}};
    }
}

QList<QPair<QString, QString>> PadroesNovoCampo(TFamiliaEtiquetas Familia) {
    QList<QPair<QString, QString>> p = {{u"FK_TIPOCAMPO"_s, u"1"_s},   {u"POSICAOINICIAL"_s, u"0"_s},
                                        {u"POSICAOFINAL"_s, u"0"_s},   {u"INTEIROS"_s, u"0"_s},
                                        {u"DECIMAIS"_s, u"0"_s},       {u"SEPARADORMILHAR"_s, u"S"_s},
                                        {u"ZEROSAESQUERDA"_s, u"N"_s}, {u"ANO4DIGITOS"_s, u"N"_s}};
    if (Familia == TFamiliaEtiquetas::Grafica)
        p += {{u"ALINHAMENTO"_s, u"E"_s},     {u"NOMEFONTE"_s, u"Arial"_s},
              {u"CORFONTE"_s, u"clBlack"_s},  {u"TAMANHOFONTE"_s, u"9"_s},
              {u"FONTENEGRITO"_s, u"N"_s},    {u"FONTEITALICO"_s, u"N"_s},
              {u"FONTESUBLINHADO"_s, u"N"_s}, {u"FK_FORMATOIMPRESSAOCAMPO"_s, u"1"_s}};
    else if (Familia == TFamiliaEtiquetas::CodBarras)
        p += {{u"FK_FORMATOIMPRESSAOCAMPO"_s, u"1"_s},
              {u"EXPRESSAO"_s, QString()},
              {u"LINHA"_s, u"0"_s},
              {u"COLUNA"_s, u"0"_s},
              {u"FONTE"_s, u"2"_s},
              {u"ROTACAO"_s, u"0"_s},
              {u"REVERSO"_s, u"N"_s},
              {u"CODBARRASVISIVEL"_s, u"N"_s}};
    return p;
}

QString ChecaCampoEtiqueta(TFamiliaEtiquetas Familia, const QString& Campo, const TValoresChecagem& v) {
    const QString c = Campo.toUpper();
    const bool texto = Familia == TFamiliaEtiquetas::Texto;
    // The text family measures in whole lines and columns.
    const auto n = [texto](double x) { return texto ? double(std::lround(x)) : x; };
    if (Familia == TFamiliaEtiquetas::CodBarras) {
        if (c == u"TEMPERATURA"_s && v.Valor > 15)
            return u"Valores válidos entre 0 e 15 - valor padrão = 7"_s;
        if (c == u"ESPESSURALINHA"_s && (v.TipoObjeto == 5 || v.TipoObjeto == 6)) {
            if (v.LarguraObjeto != 0 && v.Valor > v.LarguraObjeto)
                return u"Espessura não pode ser superior à Largura"_s;
            if (v.AlturaObjeto != 0 && v.Valor > v.AlturaObjeto)
                return u"Espessura não pode ser superior à Altura"_s;
        }
        return QString();
    }
    if (texto) {
        if (c == u"ALTURA"_s && n(v.Valor) > v.LinhasPorPagina)
            return u"Altura maior que Quantidade Linhas da Página."_s;
        if (c == u"LARGURA"_s && n(v.Valor) > 244) return u"Tamanho Limite = 244"_s;
        if ((c == u"MARGEMSUPERIOR"_s || c == u"MARGEMINFERIOR"_s) && n(v.Valor) > v.LinhasPorPagina)
            return u"Valor maior que Quantidade Linhas da Página."_s;
    }
    if (c == u"LINHA"_s && n(v.Valor) > n(v.Altura)) return u"Linha maior a Altura da Etiqueta"_s;
    if (c == u"COLUNA"_s && n(v.Valor) > n(v.Largura)) return u"Coluna maior que a Largura da Etiqueta"_s;
    if (c == u"POSICAOFINAL"_s && v.PosicaoInicial > v.PosicaoFinal)
        return u"Posicao Inicial maior que Posicao Final."_s;
    return QString();
}

bool FormatoDeTexto(int Formato) {
    return Formato == FormatoTexto || Formato == FormatoMemo;
}

QList<QPair<QString, QString>> PadroesFormato(TFamiliaEtiquetas Familia, bool Eltron, int Anterior, int Novo,
                                              const TCampoEtiqueta& a) {
    QList<QPair<QString, QString>> p;
    if (Anterior == Novo) return p;
    if (Familia == TFamiliaEtiquetas::Grafica) {
        if (FormatoDeTexto(Anterior) && !FormatoDeTexto(Novo)) p.append({u"COMPRIMENTO"_s, u"0.254"_s});
        return p;
    }
    if (Familia != TFamiliaEtiquetas::CodBarras) return p;
    if (FormatoDeTexto(Novo)) {
        if (a.Fonte == 0) p.append({u"FONTE"_s, u"2"_s});
        p += {{u"ALTURA"_s, u"0"_s},
              {u"LARGURABARRALARGA"_s, u"0"_s},
              {u"LARGURABARRAFINA"_s, u"0"_s},
              {u"COMPRIMENTO"_s, u"0"_s}};
        return p;
    }
    if (a.Altura == 0) p.append({u"ALTURA"_s, u"32"_s});
    if (a.LarguraBarraLarga == 0) p.append({u"LARGURABARRALARGA"_s, Eltron ? u"5"_s : u"6"_s});
    if (a.LarguraBarraFina == 0) p.append({u"LARGURABARRAFINA"_s, Eltron ? u"2"_s : u"3"_s});
    p += {{u"FONTE"_s, u"0"_s}, {u"SUBTIPOFONTE"_s, u"0"_s}};
    return p;
}

QString PerguntaLimpaOrigem(TOrigemCampo Visivel, const TCampoEtiqueta& a) {
    if (Visivel == TOrigemCampo::TextoFixo)
        return a.TextoFixo.isEmpty() ? QString() : u"Confirma eliminacao de Texto Fixo ?"_s;
    const QString& valor = Visivel == TOrigemCampo::Campo ? a.Campo : a.Expressao;
    if (valor.isEmpty() && a.PosicaoInicial == 0 && a.PosicaoFinal == 0 && a.Inteiros == 0 && a.Decimais == 0)
        return QString();
    return Visivel == TOrigemCampo::Campo ? u"Confirma eliminacao de Dados do Campo ?"_s
                                          : u"Confirma eliminacao de Dados da Expressão Interpretada ?"_s;
}

TOrigemCampo OrigemDoCampo(const TCampoEtiqueta& c, TOrigemCampo Atual) {
    if (!c.TextoFixo.isEmpty()) return TOrigemCampo::TextoFixo;
    if (!c.Campo.isEmpty()) return TOrigemCampo::Campo;
    if (!c.Expressao.isEmpty()) return TOrigemCampo::Expressao;
    return Atual;
}

QString SqlTesteColunas(const QString& Sql) {
    QString r;
    r.reserve(Sql.size());
    qsizetype i = 0;
    const qsizetype n = Sql.size();
    while (i < n) {
        const QChar c = Sql[i];
        // A colon inside a string constant or a quoted name is text.
        if (c == u'\'' || c == u'"') {
            const qsizetype fim = Sql.indexOf(c, i + 1);
            const qsizetype ate = fim < 0 ? n : fim + 1;
            r += QStringView(Sql).mid(i, ate - i);
            i = ate;
            continue;
        }
        if (c != u':') {
            r += c;
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && Sql[j].isSpace())
            ++j;
        if (j >= n || !EhCaracterNome(Sql[j]))
            throw Exception(u"Erro após \":\". Nome de parametro esperado."_s);
        while (j < n && EhCaracterNome(Sql[j]))
            ++j;
        r += u" -1 "_s;
        i = j;
    }
    return r;
}

bool NomeAceitoEtiqueta(const QString& Nome, const QStringList& Aliases) {
    const QString n = Nome.trimmed().toUpper();
    return n == u"TOTALETIQUETAS"_s || n == u"NUMEROETIQUETA"_s || Aliases.contains(n);
}

void ReposicionaItens(std::vector<TPosicaoItem>& Itens, bool Linhas, double Deslocamento, double LinhaDe,
                      double LinhaAte, double ColunaDe, double ColunaAte) {
    std::vector<bool> movido(Itens.size(), false);
    const auto move = [&](size_t k) {
        if (movido[k]) return;
        movido[k] = true;
        TPosicaoItem& p = Itens[k];
        if (p.Linha < LinhaDe || p.Linha > LinhaAte || p.Coluna < ColunaDe || p.Coluna > ColunaAte) return;
        if (Linhas) {
            if (p.Linha != 999) p.Linha += Deslocamento;
        } else {
            p.Coluna += Deslocamento;
        }
    };
    // Forward when taking away, backward when adding: the order the designer's grid walks.
    if (Deslocamento > 0)
        for (size_t k = Itens.size(); k-- > 0;)
            move(k);
    else
        for (size_t k = 0; k < Itens.size(); ++k)
            move(k);
}

QString ExportaConfiguracaoEtiqueta(TFamiliaEtiquetas Familia, TClientDataSet& Configuracao,
                                    TClientDataSet& Campos, TClientDataSet* Imagens) {
    QStringList excluidos = {u"Pk"_s, u"Codigo"_s};
    if (Familia != TFamiliaEtiquetas::CodBarras) excluidos << u"DescricaoTipoEtiqueta"_s;
    QString t =
        ExportaDataSetTexto(Configuracao, excluidos, u"G_ConfiguracaoEtiquetas"_s, true, nullptr, QString());
    t += ExportaDataSetTexto(Campos, {u"Pk"_s}, u"G_CamposEtiqueta"_s, false, &Configuracao,
                             u"Fk_ConfiguracaoEtiquetas"_s);
    if (Imagens && Familia != TFamiliaEtiquetas::Texto)
        t += ExportaDataSetTexto(*Imagens, {u"Pk"_s, u"FK_Imagens"_s, u"Imagem"_s}, u"G_ImagensEtiquetas"_s,
                                 false, &Configuracao, u"Fk_ConfiguracaoEtiquetas"_s);
    return t;
}

QString NomeArquivoExportacao(const QString& Descricao) {
    return LimpaNomeArquivo(u"Configuração de Etiquetas "_s + Descricao.trimmed());
}
