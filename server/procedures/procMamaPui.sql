-- The accounts of a billing month (Ian2024...asoc or Ian2024...privat) that
-- the condition on cod_abon selects, with all the table's columns in the
-- file's order, by account code.
--@nameDataBase varchar(256)
--@sqlAbonat varchar(4000) = ''
SELECT * FROM {table @nameDataBase} {where @sqlAbonat} ORDER BY cod_abon;
