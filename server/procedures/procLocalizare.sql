-- The map window's rows for one plant: its heating networks (etape by cod),
-- its own map point (nomRetele by cod) or its blocks (nombloc by cod_pt).
-- Only these three pairs are served; any other table or column is refused,
-- so no name passed in reaches another table.
--@numeDataBase varchar(30)
--@numeCamp varchar(20)
--@CodPT int
IF NOT ((lower(@numeDataBase) = 'etape' AND lower(@numeCamp) = 'cod') OR (lower(@numeDataBase) = 'nomretele' AND lower(@numeCamp) = 'cod') OR (lower(@numeDataBase) = 'nombloc' AND lower(@numeCamp) = 'cod_pt'))
SELECT * FROM "@numeDataBase si @numeCamp trebuie sa fie etape cod, nomRetele cod sau nombloc cod_pt";
IF lower(@numeDataBase) = 'etape'
SELECT * FROM etape WHERE cod = @CodPT;
IF lower(@numeDataBase) = 'nomretele'
SELECT * FROM nomRetele WHERE cod = @CodPT;
IF lower(@numeDataBase) = 'nombloc'
SELECT * FROM nombloc WHERE COD_PT = @CodPT ORDER BY Cod;
