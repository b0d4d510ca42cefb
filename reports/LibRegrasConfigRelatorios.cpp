#include "reports/LibRegrasConfigRelatorios.h"

#include <algorithm>

using namespace Qt::StringLiterals;

int ColunasLayout(bool Paisagem, bool Compactado) {
    if (Compactado) return Paisagem ? 191 : 131;
    return Paisagem ? 111 : 79;
}

QStringList NomesCombosCampos(const QStringList& Aliases, const QStringList& CamposMD) {
    QStringList nomes = Aliases;
    for (const QString& md : CamposMD)
        nomes << u"MD_"_s + md.trimmed().toUpper();
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

namespace {
bool Contem(const QStringList& Lista, const QString& Nome) {
    const QString n = Nome.trimmed();
    return std::any_of(Lista.begin(), Lista.end(),
                       [&](const QString& s) { return s.trimmed().compare(n, Qt::CaseInsensitive) == 0; });
}
} // namespace

bool NomeAceitoExpressao(const QString& Nome, const QStringList& Aliases, const QStringList& Acumuladores) {
    return Contem(Aliases, Nome) || Contem(Acumuladores, Nome);
}

bool NomeAceitoOrdem(const QString& Nome, const QStringList& Aliases) {
    return Contem(Aliases, Nome);
}

QString PerguntaExclusaoOrdem(bool EliminaCalculado) {
    return u"\"Campo de Ordenação\" e \"Ordenação Calculada\" são mutuamente exclusivos.\r"
           "Gostaria de eliminar \""_s +
           (EliminaCalculado ? u"Ordenação Calculada"_s : u"Campo de Ordenação"_s) + u"\"?"_s;
}

bool AreaUsaQuebra(int TipoArea) {
    return TipoArea == 3 || TipoArea == 5;
}

QString VerificaQuebraArea(int TipoArea, bool TemQuebra, bool QuebraMarcada, bool& Limpa) {
    Limpa = false;
    if (AreaUsaQuebra(TipoArea)) {
        if (!TemQuebra) return u"Campo Quebra obrigatório se Tipo=Inicio/Fim de Quebra."_s;
        if (!QuebraMarcada) return u"Somente serão aceitos campos definidos como \"Quebra\""_s;
        return {};
    }
    if (!TemQuebra) return {};
    Limpa = true;
    return u"Campo Quebra desnecessário se Tipo da Área não for Inicio/Fim de Quebra."_s;
}

QString VerificaLinhaCampo(int Linha, int AlturaLinha) {
    if (Linha > AlturaLinha) return u"Linha maior que a altura em linhas da area."_s;
    return {};
}

void ReposicionaCampos(std::vector<TPosicaoCampo>& Campos, bool Linhas, int Deslocamento, int LinhaDe,
                       int LinhaAte, int ColunaDe, int ColunaAte) {
    // Each field is judged once by where it stood before the shift, so a field moved into the
    // range (or past a field still to be judged) is never moved a second time.
    for (TPosicaoCampo& c : Campos) {
        if (c.Linha < LinhaDe || c.Linha > LinhaAte || c.Coluna < ColunaDe || c.Coluna > ColunaAte) continue;
        if (Linhas) {
            if (c.Linha != 999) c.Linha += Deslocamento;
        } else {
            c.Coluna += Deslocamento;
        }
    }
}
