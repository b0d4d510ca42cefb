/*
 * Sends a print job to one of three page renderers, chosen by the document kind that Inicia stores
 * in tipo_. Inicia must therefore come first: the drawing, page and closing calls read that field
 * to find their target. Between the two ends a job adds rows, images, shapes or pages; Finaliza
 * then executes the renderer, releases it and returns the text that the release filled in. The row
 * calls go straight to the text renderer without looking at the kind.
 */
#include "reports/RenderizadorPaginas.h"

#include "framework/FLibAguardeProcessando.h"
#include "framework/LibFuncoes.h"
#include "platform/core/Exceptions.h"
#include "reports/LibRaveEtiquetas.h"
#include "reports/LibRaveForm.h"
#include "reports/LibRaveFormGrafico.h"

#include <QApplication>

using namespace Qt::StringLiterals;

// The wait box needs widgets, so the cast tests whether the running application is a QApplication.
// Under a plain QCoreApplication, or with no application object at all, the work runs directly in
// the caller.
void SobAguarde(const QString& Mensagem, const std::function<void()>& Metodo) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        AguardeProcessando(QApplication::activeWindow(), Mensagem, Metodo);
    else
        Metodo();
}

namespace {

// A colour name of an overlay; a name that is no colour draws black.
int Cor(const QString& Nome) {
    try {
        return StrToCor(Nome);
    } catch (const Exception&) {
        return 0;
    }
}

} // namespace

void TRenderizadorPaginas::Inicia(const TParametrosRenderizacao& p) {
    tipo_ = p.TipoDocumento;
    switch (tipo_) {
    case 0:
        IniciaCvRave(p.NomeImpressora, p.MargemEsquerda, p.Paisagem, p.LinhasPorPagina, p.LinhasPorPolegada,
                     p.NomeArquivo);
        break;
    case 1: IniciaCvRaveForm(p.NomeImpressora, p.NomeArquivo, p.Copias, p.PaginaInicial, p.PaginaFinal); break;
    case 8: IniciaCvRaveEtiquetas(p.NomeImpressora, p.NomeArquivo, p.Copias); break;
    default: break;
    }
}

bool TRenderizadorPaginas::InsereLinha(TCampoLinha Campo, const QString& Texto) {
    try {
        // Campo picks which of the four texts is filled, so its value must lie between 0 and 3;
        // the others stay null strings. A value of 2 makes the call InsereLinha({}, {}, Texto,
        // {}).
        QString t[4];
        t[int(Campo)] = Texto;
        CvRave()->InsereLinha(t[0], t[1], t[2], t[3]);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool TRenderizadorPaginas::LinhaAberta() const {
    // Existence is tested first, so that with no text renderer the answer is false and CvRave() is
    // not called.
    return ExisteCvRave() && CvRave()->LinhaAberta();
}

void TRenderizadorPaginas::AbreLinha() {
    CvRave()->InsereLinha({}, {}, {}, {});
}

void TRenderizadorPaginas::PostaLinha() {
    CvRave()->FinalizaLinha();
}

void TRenderizadorPaginas::FimPagina() {
    if (tipo_ == 0 && ExisteCvRave()) CvRave()->FimPagina();
}

QString TRenderizadorPaginas::Finaliza() {
    QString gerados;
    switch (tipo_) {
    case 0:
        if (!ExisteCvRave()) return {};
        // The renderer is released on failure too, since otherwise it would outlive its job. The
        // exception then goes on to the caller, and whatever the release put in gerados is
        // dropped.
        try {
            CvRave()->Executa();
        } catch (...) {
            FinalizaCvRave(gerados);
            throw;
        }
        FinalizaCvRave(gerados);
        break;
    case 1:
        if (!ExisteCvRaveForm()) return {};
        try {
            SobAguarde(u"Preparando Formulário..."_s, [] { CvRaveForm()->Executa(); });
        } catch (...) {
            FinalizaCvRaveForm(gerados);
            throw;
        }
        FinalizaCvRaveForm(gerados);
        break;
    case 8:
        if (!ExisteCvRaveEtiquetas()) return {};
        try {
            SobAguarde(u"Preparando Etiquetas..."_s, [] { CvRaveEtiquetas()->Executa(); });
        } catch (...) {
            FinalizaCvRaveEtiquetas(gerados);
            throw;
        }
        FinalizaCvRaveEtiquetas(gerados);
        break;
    default: break;
    }
    return gerados;
}

void TRenderizadorPaginas::InsereImagem(int Pagina, double Esquerda, double Topo, double Largura, double Altura,
                                        const QImage& Imagem) {
    if (tipo_ == 0)
        CvRave()->InsereImagem(Imagem, Esquerda, Topo, Largura, Altura);
    else if (tipo_ == 1)
        CvRaveForm()->InsereImagem(Pagina, Imagem, Esquerda, Topo, Largura, Altura);
}

void TRenderizadorPaginas::InsereForma(int Pagina, int Tipo, double Esquerda, double Topo, double Largura,
                                       double Altura, int Espessura, const QString& CorLinha,
                                       const QString& CorPreenchimento) {
    if (tipo_ != 1) return;
    TCvRaveForm* f = CvRaveForm();
    const int linha = Cor(CorLinha);
    const int fundo = Cor(CorPreenchimento);
    // Horizontal lines take no height and vertical ones no width. Kinds 5 and 6 draw the same
    // rectangle, 7 and 8 the same ellipse; the fill colour matters to these four alone.
    switch (Tipo) {
    case 2: f->InsereLinhaDiagonal(Pagina, QString(), linha, Esquerda, Topo, Largura, Altura, Espessura); break;
    case 3: f->InsereLinhaHorizontal(Pagina, QString(), linha, Esquerda, Topo, Largura, Espessura); break;
    case 4: f->InsereLinhaVertical(Pagina, QString(), linha, Esquerda, Topo, Altura, Espessura); break;
    case 5:
    case 6: f->InsereRetangulo(Pagina, QString(), fundo, Esquerda, Topo, Largura, Altura, Espessura, linha); break;
    case 7:
    case 8: f->InsereElipse(Pagina, QString(), fundo, Esquerda, Topo, Largura, Altura, Espessura, linha); break;
    default: break;
    }
}

void TRenderizadorPaginas::AdicionaPagina(int Pagina, bool Retrato, double Topo, double Esquerda) {
    if (tipo_ == 1) CvRaveForm()->AdicionaPagina(Pagina, Retrato, Topo, Esquerda);
}

void TRenderizadorPaginas::ConfiguraPaisagem(double Topo, double Esquerda) {
    if (tipo_ == 1) CvRaveForm()->ConfiguraPaisagem(Topo, Esquerda);
}
