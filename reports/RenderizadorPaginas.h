#pragma once
// The renderer of the print device: routes its calls to the text page (kind 0), the graphic
// form (kind 1) or the labels (kind 8), each made anew for every job. Boletos (kind 7) are drawn
// by their own print component.
#include "reports/CvRenderizador.h"

#include <functional>

// Runs the rendering of a form, a label sheet or the boletos behind the wait box, when there is
// a screen.
void SobAguarde(const QString& Mensagem, const std::function<void()>& Metodo);

class TRenderizadorPaginas : public TRenderizador {
public:
    void Inicia(const TParametrosRenderizacao& Parametros) override;
    bool InsereLinha(TCampoLinha Campo, const QString& Texto) override;
    bool LinhaAberta() const override;
    void AbreLinha() override;
    void PostaLinha() override;
    void FimPagina() override;
    QString Finaliza() override;
    void InsereImagem(int Pagina, double Esquerda, double Topo, double Largura, double Altura,
                      const QImage& Imagem) override;
    void InsereForma(int Pagina, int Tipo, double Esquerda, double Topo, double Largura, double Altura,
                     int Espessura, const QString& CorLinha, const QString& CorPreenchimento) override;
    void AdicionaPagina(int Pagina, bool Retrato, double Topo, double Esquerda) override;
    void ConfiguraPaisagem(double Topo, double Esquerda) override;

private:
    int tipo_ = 0;
};
