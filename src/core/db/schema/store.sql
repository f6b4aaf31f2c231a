-- The store-management program's database (\merca\dati.mdb). It belongs to that program, which
-- creates and fills it; this schema holds the tables and columns this program reads and writes
-- there, with the indexes it seeks on, so that tests can stand in for the real file. Several
-- table names repeat the main database's with other columns (reparti.reparto, gruppi.codgru,
-- sottogruppi.dscsotto).

-- Articles of the store program, sought by code.
CREATE TABLE articolo (
    codart       long,
    desart       text(255) COLLATE @TEXT@,
    umart        text(255) COLLATE @TEXT@,
    imbart       double,
    ivart        text(255) COLLATE @TEXT@,
    codafo       text(255) COLLATE @TEXT@,
    desfor       text(255) COLLATE @TEXT@,
    codfor       long,
    desgru       text(255) COLLATE @TEXT@,
    dessot       text(255) COLLATE @TEXT@,
    codgru       long,
    codsot       long,
    datreg       date,
    datagg       date,
    przart       double,
    quaco        double,
    pezzatura    double,
    umquaco      text(255) COLLATE @TEXT@,
    prztot       double,
    tipart       short,
    annoco       short,
    qinv         double,
    qacq         double,
    qres         double,
    qven         double,
    qgia         double,
    cosmp        double,
    scopro       double,
    przpro       double,
    scosal       double,
    valgia       double,
    q1           double,
    sq1          double,
    q2           double,
    sq2          double,
    scomi        double,
    codrep       long,
    desrep       text(255) COLLATE @TEXT@,
    descas       text(255) COLLATE @TEXT@,
    fl1art       short,
    fl2art       text(255) COLLATE @TEXT@,
    cobart       double,
    cofart       double,
    przpub       double,
    ricart       double,
    colore       short,
    marg         double
);
CREATE INDEX @INDEX(articolo,primary)@ ON articolo (codart);

-- EAN rows of the store program's articles.
CREATE TABLE codean (
    eanare       text(13) COLLATE @TEXT@,
    codare       long,
    desart       text(255) COLLATE @TEXT@,
    desfor       text(255) COLLATE @TEXT@,
    codafo       text(255) COLLATE @TEXT@,
    aggi         text(1) COLLATE @TEXT@,
    pezzix       double,
    prezzo       double,
    prezzox      double,
    neti         double,
    flagean      text(1) COLLATE @TEXT@
);
CREATE INDEX @INDEX(codean,keyean)@ ON codean (eanare);

-- The store program's price list: its article rows, sought by code, read by query as well.
CREATE TABLE listi01 (
    codart       long,
    desart       text(255) COLLATE @TEXT@,
    umart        text(255) COLLATE @TEXT@,
    imbart       double,
    ivart        text(255) COLLATE @TEXT@,
    codafo       text(255) COLLATE @TEXT@,
    desfor       text(255) COLLATE @TEXT@,
    codfor       long,
    desgru       text(255) COLLATE @TEXT@,
    dessot       text(255) COLLATE @TEXT@,
    codgru       long,
    codsot       long,
    datreg       date,
    datagg       date,
    przart       double,
    quaco        double,
    umquaco      text(255) COLLATE @TEXT@,
    prztot       double,
    tipart       short,
    annoco       short,
    qinv         double,
    qacq         double,
    qres         double,
    qven         double,
    qgia         double,
    cosmp        double,
    scopro       double,
    przpro       double,
    scosal       double,
    valgia       double,
    q1           double,
    sq1          double,
    q2           double,
    sq2          double,
    scomi        double,
    codrep       long,
    desrep       text(255) COLLATE @TEXT@,
    descas       text(255) COLLATE @TEXT@,
    fl1art       short,
    fl2art       text(255) COLLATE @TEXT@,
    cobart       double,
    cofart       double,
    przpub       double,
    ricart       double,
    colore       short,
    marg         double,
    cosiva       double
);
CREATE INDEX @INDEX(listi01,primary)@ ON listi01 (codart);

-- Supplier price-list lines and headers.
CREATE TABLE listi02 (
    codart       long,
    desart       text(255) COLLATE @TEXT@,
    codlis       text(255) COLLATE @TEXT@,
    cobart       double,
    cofart       double,
    codafo       text(255) COLLATE @TEXT@,
    ivart        text(255) COLLATE @TEXT@,
    umart        text(255) COLLATE @TEXT@,
    desfor       text(255) COLLATE @TEXT@,
    dsclistino   text(255) COLLATE @TEXT@,
    codfor       long,
    datval       date
);

CREATE TABLE fistini (
    codlis       text(255) COLLATE @TEXT@,
    dsclistino   text(255) COLLATE @TEXT@,
    datval       date
);
CREATE INDEX @INDEX(fistini,codlis)@ ON fistini (codlis);

-- Units of measure with their conversion factor to the reference unit.
CREATE TABLE unitam (
    coduni       text(255) COLLATE @TEXT@,
    fatxmul      double,
    umrife       text(255) COLLATE @TEXT@
);
CREATE INDEX @INDEX(unitam,coduni)@ ON unitam (coduni);

-- Users; user 1 names the affiliate's supplier code.
CREATE TABLE utenti (
    codutente    long,
    codfor_affil long
);
CREATE INDEX @INDEX(utenti,codutente)@ ON utenti (codutente);

-- Classification: groups, subgroups, departments.
CREATE TABLE gruppi (
    codgru       long,
    dscgruppo    text(255) COLLATE @TEXT@,
    codrep       long
);

CREATE TABLE sottogruppi (
    codsot       long,
    dscsotto     text(255) COLLATE @TEXT@,
    codgru       long
);

CREATE TABLE reparti (
    reparto      long,
    descrizione  text(255) COLLATE @TEXT@
);
CREATE INDEX @INDEX(reparti,reparto)@ ON reparti (reparto);
