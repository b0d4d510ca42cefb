#pragma once
// The seam between the print device and its graphic outputs (the text page of a landscape or
// graphic job, printed forms, boletos, labels and page overlays). The device uses the page
// renderers (RenderizadorPaginas.h); tests put TRenderizadorGravador, which records every call,
// in their place.
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>

enum class TCampoLinha { Normal, Compactado, Expandido, CompactadoExpandido };

struct TParametrosRenderizacao {
    int TipoDocumento = 0; // 0 text page, 1 printed form, 7 boletos, 8 labels
    int MargemEsquerda = 0;
    bool Paisagem = false;
    int LinhasPorPagina = 64;
    int LinhasPorPolegada = 6;
    QString NomeImpressora;
    QString NomeArquivo;
    int Copias = 1;
    int PaginaInicial = 1;
    int PaginaFinal = 9999;
};

// The graphic boleto print component as the device sees it: told the output of a job of kind 7
// when the job opens, and asked to produce the whole output when it ends.
class TComponenteBoleto {
public:
    virtual ~TComponenteBoleto() = default;
    virtual void DefinirSaida(const QString& NomeImpressora, const QString& NomeArquivo, int Copias) = 0;
    virtual void ImprimirPersonalizado() = 0;
};

class TRenderizador {
public:
    virtual ~TRenderizador() = default;
    virtual void Inicia(const TParametrosRenderizacao& Parametros) = 0;
    // Overlays the non-blank characters of Texto on the open line; False on failure.
    virtual bool InsereLinha(TCampoLinha Campo, const QString& Texto) = 0;
    virtual bool LinhaAberta() const = 0;
    virtual void AbreLinha() = 0;
    virtual void PostaLinha() = 0;
    // The device ejected a page of the text route: the next line starts a page.
    virtual void FimPagina() {}
    // Renders the output; the generated page files joined by "@@@" (empty when none).
    virtual QString Finaliza() = 0;

    // Page furniture of the graphic form (kind 1) and the text page (images only). Positions and
    // sizes in millimetres. Tipo: 2 line, 3 horizontal line, 4 vertical line, 5 square,
    // 6 rectangle, 7 circle, 8 ellipse.
    virtual void InsereImagem(int Pagina, double Esquerda, double Topo, double Largura, double Altura,
                              const QImage& Imagem) = 0;
    virtual void InsereForma(int Pagina, int Tipo, double Esquerda, double Topo, double Largura,
                             double Altura, int Espessura, const QString& CorLinha,
                             const QString& CorPreenchimento) = 0;
    virtual void AdicionaPagina(int Pagina, bool Retrato, double Topo, double Esquerda) = 0;
    virtual void ConfiguraPaisagem(double Topo, double Esquerda) = 0;
};

class TRenderizadorGravador : public TRenderizador {
public:
    TParametrosRenderizacao Parametros;
    QStringList Chamadas;
    QStringList Linhas; // posted lines
    QString Atual;
    bool Aberta = false;
    QString ArquivosGerados;

    void Inicia(const TParametrosRenderizacao& p) override {
        Parametros = p;
        Chamadas << QStringLiteral("Inicia %1").arg(p.TipoDocumento);
        Linhas.clear();
        Aberta = false;
    }
    bool InsereLinha(TCampoLinha Campo, const QString& Texto) override {
        if (!Aberta) AbreLinha();
        if (Atual.size() < Texto.size()) Atual = Atual.leftJustified(Texto.size());
        for (qsizetype i = 0; i < Texto.size(); ++i)
            if (Texto[i] != QLatin1Char(' ')) Atual[i] = Texto[i];
        Chamadas << QStringLiteral("InsereLinha %1").arg(int(Campo));
        return true;
    }
    bool LinhaAberta() const override { return Aberta; }
    void AbreLinha() override {
        Aberta = true;
        Atual.clear();
    }
    void PostaLinha() override {
        Linhas << Atual;
        Atual.clear();
        Aberta = false;
    }
    QString Finaliza() override {
        Chamadas << QStringLiteral("Finaliza");
        return ArquivosGerados;
    }
    void InsereImagem(int Pagina, double Esquerda, double Topo, double Largura, double Altura,
                      const QImage& Imagem) override {
        Chamadas << QStringLiteral("InsereImagem %1 %2 %3 %4 %5 %6x%7")
                        .arg(Pagina)
                        .arg(Esquerda)
                        .arg(Topo)
                        .arg(Largura)
                        .arg(Altura)
                        .arg(Imagem.width())
                        .arg(Imagem.height());
    }
    void InsereForma(int Pagina, int Tipo, double Esquerda, double Topo, double Largura, double Altura,
                     int Espessura, const QString& CorLinha, const QString& CorPreenchimento) override {
        Chamadas << QStringLiteral("InsereForma %1 %2 %3 %4 %5 %6 %7 %8 %9")
                        .arg(Pagina)
                        .arg(Tipo)
                        .arg(Esquerda)
                        .arg(Topo)
                        .arg(Largura)
                        .arg(Altura)
                        .arg(Espessura)
                        .arg(CorLinha, CorPreenchimento);
    }
    void AdicionaPagina(int Pagina, bool Retrato, double Topo, double Esquerda) override {
        Chamadas
            << QStringLiteral("AdicionaPagina %1 %2 %3 %4").arg(Pagina).arg(Retrato).arg(Topo).arg(Esquerda);
    }
    void ConfiguraPaisagem(double Topo, double Esquerda) override {
        Chamadas << QStringLiteral("ConfiguraPaisagem %1 %2").arg(Topo).arg(Esquerda);
    }
};
